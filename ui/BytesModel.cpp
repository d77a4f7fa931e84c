/*
 * Shows one SaveBytes snapshot of the EditSession as a flat table, with bytesPerRow hex cells per
 * row and a text column after them. The snapshot m_save is built in the constructor and rebuilt
 * only by refresh, so the owner must call refresh after the session changes or the cells show old
 * bytes. An optional Comparison tints the differing cells and adds lines to the tooltip text from
 * describe. Only carried bytes accept edits: setData copies the session's record, changes one byte
 * and hands the copy to the change callback, never writing to the session itself.
 */
#include "ui/BytesModel.h"

#include "base/HexDigits.h"
#include "record/CharacterSet.h"
#include "record/KindDescriptors.h"
#include "record/WhatASaveStores.h"
#include "session/EditSession.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Rounds up so that a partial last row still gets a row: 401 bytes at 16 a row would give 25 + 1 =
// 26 rows.
constexpr int rows = itemRecordSize / BytesModel::bytesPerRow + (itemRecordSize % BytesModel::bytesPerRow ? 1 : 0);

QString hex(int value, int digits)
{
    // The field width pads with leading zeros, and toUpper gives capital letters: hex(10, 2) gives
    // "0A". A value wider than digits is not cut.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QChar shownCharacter(char byte)
{
    // Maps the byte through the record's character set, then puts "." in place of the control
    // ranges below 0x20 and from 0x7F to 0x9F, so each byte still takes one visible character.
    const QChar character = characterOfByte(static_cast<quint8>(byte));
    return character.unicode() < 0x20 || (character.unicode() >= 0x7F && character.unicode() < 0xA0) ? QLatin1Char('.')
                                                                                                     : character;
}

QColor mixed(const QColor &a, const QColor &b, int shareOfB)
{
    // Linear blend with shareOfB percent of b, truncated by integer division: a red of 255 against
    // 0 at 45 gives 255 * 55 / 100 = 140. The result is always opaque.
    const auto mix = [shareOfB](int x, int y) { return (x * (100 - shareOfB) + y * shareOfB) / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

// The session is held by reference, so it must outlive the model.
BytesModel::BytesModel(const EditSession &session, ChangeRecord changeRecord, QObject *parent)
    : QAbstractTableModel(parent),
      m_session(session),
      m_changeRecord(std::move(changeRecord)),
      m_save(session.shown(), session.record())
{
}

int BytesModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no cell has children.
    return parent.isValid() ? 0 : rows;
}

int BytesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : bytesPerRow + 1;
}

int BytesModel::offsetOf(const QModelIndex &index)
{
    // Text cells and invalid indexes give -1. Row 2, column 5 gives 2 * 16 + 5 = 37.
    if (!index.isValid() || index.column() >= bytesPerRow)
        return -1;
    const int offset = index.row() * bytesPerRow + index.column();
    // Cells past the record's end in a partial last row also give -1.
    return offset < itemRecordSize ? offset : -1;
}

void BytesModel::refresh()
{
    // The snapshot is replaced before the signal, so views that read data() in response see the
    // new bytes. The range runs up to column bytesPerRow, so it includes the text column.
    m_save = SaveBytes(m_session.shown(), m_session.record());
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, bytesPerRow));
}

void BytesModel::compareWith(Comparison comparison)
{
    // Replaces any earlier comparison. Every cell is signalled because any background and tooltip
    // may change.
    m_other = std::move(comparison);
    emit dataChanged(index(0, 0), index(rows - 1, bytesPerRow));
}

void BytesModel::closeComparison()
{
    m_other.reset();
    emit dataChanged(index(0, 0), index(rows - 1, bytesPerRow));
}

bool BytesModel::differs(int offset) const
{
    // Without a comparison no byte differs; with one, the other file is checked against the bytes
    // shown now.
    return isComparing() && m_other->differs(offset, bytes());
}

bool BytesModel::differsOnlyAsSaved(int offset) const
{
    return isComparing() && m_other->differsOnlyAsSaved(offset, bytes());
}

// Builds the tooltip one line at a time, joined with newlines. The first line gives the offset in
// decimal and as three hex digits, then the byte: offset 20 holding 255 reads "Offset 20 (014
// hex): FF".
QString BytesModel::describe(int offset) const
{
    QStringList lines;
    lines
        << QStringLiteral("Offset %1 (%2 hex): %3").arg(offset).arg(hex(offset, 3), hex(uchar(bytes().at(offset)), 2));
    const RecordField *field = fieldAt(offset);
    const Part part = partAt(offset);
    if (field) {
        lines << QStringLiteral("%1 \u201C%2\u201D, offset %3, %4 %5")
                     .arg(field->name(), QLatin1StringView(field->label))
                     .arg(field->offset)
                     .arg(field->width())
                     .arg(field->width() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
        lines << QStringLiteral("Shown: %1").arg(SaveBytes::shownValue(*field, m_session.shown()));
        // Added only when the session returns a non-empty message.
        if (const QString noEntry = m_session.notAnEntry(*field); !noEntry.isEmpty())
            lines << noEntry;
        // A box that holds no integer is told below, with the Save's message.
        if (const QString &text = m_session.shown().texts[std::size_t(field->id)];
            kindOf(*field).takesText() && !notStorable(*field))
            if (const QString stored = whatASaveStores(*field, FieldEntry{text}, m_session.record()); !stored.isEmpty())
                lines << stored;
        if (const auto message = notStorable(*field))
            lines << QStringLiteral("Not storable: %1").arg(*message);
    }
    // Fraction and carried bytes get a note. A carried byte that fieldAt still assigns to a field
    // is one after a name's closing zero.
    if (part == Part::Fraction)
        lines << QStringLiteral(
            "Carried in part: its low 6 bits are the fraction, which the box does not show; a Save writes them as 0.");
    else if (part == Part::Carried && field)
        lines << QStringLiteral("Carried: after the name's closing zero; a Save writes it as held.");
    else if (part == Part::Carried)
        lines << QStringLiteral("Carried: no field shows this byte; a Save writes it as held.");
    // Only carried bytes get the changed note.
    if (part == Part::Carried && m_session.isByteChanged(offset))
        lines << QStringLiteral("Changed since the last Load or Save");
    // Shows the other file's byte, and says when a Save would make the two bytes equal.
    if (differs(offset))
        lines << QStringLiteral("Compared: %1%2")
                     .arg(hex(uchar(m_other->bytes().at(offset)), 2),
                          differsOnlyAsSaved(offset) ? QStringLiteral(", which every Save writes as here") : QString());
    return lines.join(u'\n');
}

QVariant BytesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.column() == textColumn) {
        // The text column answers only display and accessible text.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        QString text;
        // The loop stops at itemRecordSize, so a partial last row gives a shorter string.
        for (int i = index.row() * bytesPerRow; i < std::min(itemRecordSize, (index.row() + 1) * bytesPerRow); ++i)
            text += shownCharacter(bytes().at(i));
        return text;
    }
    const int offset = offsetOf(index);
    if (offset < 0)
        return {};
    const RecordField *field = fieldAt(offset);
    // A byte that fieldAt assigns to a field but that lies past the field's own width still shows
    // its value, even when the field cannot be stored.
    const bool bad = field && notStorable(*field) && offset < field->offset + field->width();
    const Part part = partAt(offset);
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
    case Qt::DisplayRole:
        // Display shows "--" for a byte that cannot be stored, while EditRole still gives its real
        // hex value.
        return bad ? QStringLiteral("--") : hex(uchar(bytes().at(offset)), 2);
    case Qt::EditRole:
        return hex(uchar(bytes().at(offset)), 2);
    case Qt::ToolTipRole:
        return describe(offset);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1: %2").arg(offset).arg(bad ? QStringLiteral("not storable")
                                                            : hex(uchar(bytes().at(offset)), 2));
    case Qt::AccessibleDescriptionRole:
        return describe(offset);
    case Qt::BackgroundRole:
        // A difference tint, 45 percent of red, takes precedence over the carried and field
        // backgrounds.
        if (differs(offset))
            return QBrush(mixed(palette.color(QPalette::Base), QColor(230, 60, 60), 45));
        if (part == Part::Carried)
            return QBrush(palette.color(QPalette::Base));
        // Neighbouring fields in two tints, so each one's bytes read as a span.
        return QBrush(
            mixed(palette.color(QPalette::Base), palette.color(QPalette::Highlight), int(field->id) % 2 ? 28 : 12));
    case Qt::ForegroundRole:
        // Carried bytes have their text faded 45 percent toward the base colour.
        if (part == Part::Carried)
            return QBrush(mixed(palette.color(QPalette::Text), palette.color(QPalette::Base), 45));
        return {};
    case Qt::FontRole: {
        // Field bytes keep the view's font. Fraction and carried bytes are italic, and changed
        // carried bytes are also bold and underlined.
        if (part == Part::Field)
            return {};
        QFont font;
        font.setItalic(true);
        if (part == Part::Carried && m_session.isByteChanged(offset)) {
            font.setBold(true);
            font.setUnderline(true);
        }
        return font;
    }
    case Qt::TextAlignmentRole:
        return Qt::AlignCenter;
    default:
        return {};
    }
}

QVariant BytesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        // Rows are labelled with their first offset in four hex digits: section 3 gives "0030".
        if (orientation == Qt::Vertical)
            return hex(section * bytesPerRow, 4);
        // Byte columns get one hex digit, 0 to F, and the text column gets the character set's
        // name.
        return section == textColumn ? QString::fromLatin1(characterSetName) : hex(section, 1);
    }
    if (role == Qt::ToolTipRole && orientation == Qt::Vertical)
        return QStringLiteral("Offset %1").arg(section * bytesPerRow);
    return {};
}

Qt::ItemFlags BytesModel::flags(const QModelIndex &index) const
{
    const int offset = offsetOf(index);
    // Text cells and cells past the end are enabled but cannot be selected or edited.
    if (offset < 0)
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(offset))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BytesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int offset = offsetOf(index);
    if (role != Qt::EditRole || offset < 0 || !isEditable(offset))
        return false;
    // After trimming, accepts one or two hex digits only: "a" gives 10, while "" and "123" are
    // refused.
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.size() > 2
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return isHexDigit(c.unicode()); }))
        return false;
    const int byte = text.toInt(nullptr, 16);
    // Works on a copy: the change reaches the session only through the callback, and the cells
    // change once the owner calls refresh.
    ItemRecord record = m_session.record();
    record[std::size_t(offset)] = byte;
    m_changeRecord(record);
    return true;
}
