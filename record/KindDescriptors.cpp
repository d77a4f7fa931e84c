/*
 * Gives each field kind one descriptor object that turns the field's record bytes into what its
 * control shows and back, parses values given for it, and words its tooltip, its value list and
 * its findings. kindDescriptor maps a FieldKind to one of nine file-local constant descriptors;
 * the five number kinds share NumberDescriptor and differ only by their NumberKind and
 * NumberWords. ShowFields and StoreFields walk fieldsInShowOrder and hand each field to its kind's
 * show or store. By default these go through entryShown and storeEntry at the field's offset,
 * using the view's text or its choice, and a kind whose entryShown gives none leaves its control
 * as it was.
 */
#include "record/KindDescriptors.h"

#include "base/EditorError.h"
#include "record/CharacterSet.h"
#include "record/TextToInt.h"

#include <QStringList>

namespace {

// Reads the entry as the byte the file would hold, so -1 or 300 left by a store read as 255 and
// 44.
int byteAt(const ItemRecord &record, int offset)
{
    return fileByteOf(record[offset]);
}

// Names are text boxes: showing reads up to the first zero byte, possibly past the 64-byte field,
// and parse refuses any text that would not load back as itself.
class NameDescriptor final : public KindDescriptor
{
public:
    QString name() const override { return QStringLiteral("name"); }
    ValueForm form() const override { return ValueForm::Text; }
    // For a name, the largest value is its longest length, 63 characters.
    qint64 largest() const override { return longestName; }
    bool endsAtZero() const override { return true; }

    ShownValue shown(const ItemRecord &record, int offset) const override
    {
        // The number part is 0; the text carries the value.
        return {ValueForm::Text, 0, showName(record, offset)};
    }
    std::optional<FieldEntry> entryShown(const ItemRecord &record, int offset) const override
    {
        // Always gives a text, so showing always overwrites the name box, with an empty text when
        // the first byte is zero.
        return FieldEntry{showName(record, offset)};
    }
    void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const override
    {
        storeName(record, offset, entry.text);
    }
    FieldEntry parse(const QString &value, OutOfRange) const override
    {
        // A name box takes no more than fits before the closing zero, and no
        // character that would not come back from the file as itself.
        if (value.size() > longestName)
            throw EditorError(QStringLiteral("a name takes at most %1 characters, this one has %2")
                                  .arg(longestName)
                                  .arg(value.size()));
        // Only the part before a first zero is checked for characters the set cannot hold; a zero
        // would end the name there on a reload.
        const qsizetype zero = value.indexOf(QChar(0));
        auto refused = firstUnstorable(zero < 0 ? QStringView(value) : QStringView(value).first(zero));
        // With nothing refused before it, the zero itself is refused and named as U+0000. For
        // example, "ab" followed by a zero and then "c" is refused for its zero, while "a€"
        // passes.
        if (!refused && zero >= 0)
            refused = 0;
        if (refused)
            throw EditorError(QStringLiteral("a name takes %1 characters other than the zero only, not %2")
                                  .arg(QLatin1String(characterSetName), characterInWords(*refused)));
        return {value};
    }

    QString valuesTaken() const override
    {
        return QStringLiteral("up to %1 %2 characters").arg(longestName).arg(QLatin1String(characterSetName));
    }
    // The second argument is a button's choice, which a name does not use.
    QString storedAs(const RecordField &field, int) const override
    {
        return QStringLiteral("%1: the text, one character a byte, ended by a zero byte.\n"
                              "Takes up to %2 characters.")
            .arg(bytesInWords(field.offset, field.width()))
            .arg(longestName);
    }
    // Empty when any byte within the field's own width is zero. Example: a field at 89 of width 64
    // checks bytes 89 to 152.
    QString finding(const ItemRecord &record, const RecordField &field) const override
    {
        const int last = field.offset + field.width() - 1;
        for (int i = field.offset; i <= last; ++i)
            if (byteAt(record, i) == 0)
                return {};
        return QStringLiteral("no closing zero in bytes %1 to %2: the name runs on into the bytes after it")
            .arg(field.offset)
            .arg(last);
    }
    QString inWords(const ItemRecord &record, int offset) const override { return showName(record, offset); }
};

// Quality is a three-way choice; a byte of 3 or more shows no choice, and its buttons keep what
// they showed, since entryShown then gives none.
class QualityDescriptor final : public KindDescriptor
{
public:
    QString name() const override { return QStringLiteral("quality"); }
    ValueForm form() const override { return ValueForm::Choice; }
    qint64 largest() const override { return qualityChoices - 1; }
    // The names index the values they store: normal 0, magic 1, unique 2.
    std::span<const char *const> choiceNames() const override { return qualityNames; }

    ShownValue shown(const ItemRecord &record, int offset) const override
    {
        // -1 stands for no choice when the byte is not 0, 1 or 2.
        return {ValueForm::Choice, shownQuality(record, offset).value_or(-1), {}};
    }
    std::optional<FieldEntry> entryShown(const ItemRecord &record, int offset) const override
    {
        if (const auto choice = shownQuality(record, offset))
            return FieldEntry{{}, *choice};
        return std::nullopt;
    }
    void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const override
    {
        // With no choice made the byte keeps its value.
        if (entry.choice >= 0 && entry.choice < qualityChoices)
            record[offset] = entry.choice;
    }
    FieldEntry parse(const QString &value, OutOfRange) const override
    {
        // Names match in any case, so "Magic" gives 1.
        const QString lower = value.toLower();
        for (int choice = 0; choice < qualityChoices; ++choice)
            if (lower == QLatin1StringView(qualityNames[choice]))
                return {{}, choice};
        // Otherwise only a single digit from 0 to 2 is taken, so "02" and "3" both throw.
        if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'2')
            return {{}, value[0].unicode() - u'0'};
        throw EditorError(QStringLiteral("'%1' is not 0, 1, 2, normal, magic or unique").arg(value));
    }

    QString valuesTaken() const override
    {
        return QStringLiteral("0 %1, 1 %2, 2 %3")
            .arg(QLatin1String(qualityNames[0]), QLatin1String(qualityNames[1]), QLatin1String(qualityNames[2]));
    }
    // `choice` is the value of the button whose tooltip this is.
    QString storedAs(const RecordField &field, int choice) const override
    {
        return QStringLiteral("%1: 0, 1 or 2, one for each button of the group.\nThis button stores %2.")
            .arg(bytesInWords(field.offset, field.width()))
            .arg(choice);
    }
    QString finding(const ItemRecord &record, const RecordField &field) const override
    {
        // A byte of 0, 1 or 2 gives no finding.
        if (shownQuality(record, field.offset))
            return {};
        return QStringLiteral("%1 is not 0, 1 or 2: no button shows it").arg(byteAt(record, field.offset));
    }
    QString inWords(const ItemRecord &record, int offset) const override
    {
        return choiceInWords(shownQuality(record, offset).value_or(-1));
    }
    QString entryInWords(const FieldView &view, const RecordField &field) const override
    {
        return choiceInWords(view.choice(field));
    }

private:
    // Any choice outside 0 to 2, such as the -1 of no choice, reads "no choice".
    static QString choiceInWords(int choice)
    {
        return choice >= 0 && choice < qualityChoices ? QString::fromLatin1(qualityNames[choice])
                                                      : QStringLiteral("no choice");
    }
};

// Flag stores only 0 or 1. A byte of 5 leaves the box as it was on show and is saved as 0 unless
// the box is then checked, which is why whyASaveChanges names the 0 or 1.
class FlagDescriptor final : public KindDescriptor
{
public:
    QString name() const override { return QStringLiteral("flag"); }
    ValueForm form() const override { return ValueForm::YesNo; }
    qint64 largest() const override { return 1; }

    ShownValue shown(const ItemRecord &record, int offset) const override
    {
        // A fresh window's box is clear, and stays so for any byte but 1.
        return {ValueForm::YesNo, shownFlag(record, offset).value_or(false) ? 1 : 0, {}};
    }
    std::optional<FieldEntry> entryShown(const ItemRecord &record, int offset) const override
    {
        if (const auto checked = shownFlag(record, offset))
            return FieldEntry{{}, *checked ? 1 : 0};
        return std::nullopt;
    }
    // A flag's blank entry is an unchecked box, choice 0.
    FieldEntry blankEntry() const override { return {{}, 0}; }
    void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const override
    {
        // Any choice but 1, -1 included, stores 0.
        record[offset] = entry.choice == 1 ? 1 : 0;
    }
    FieldEntry parse(const QString &value, OutOfRange) const override
    {
        // Matched in any case, so "TRUE" gives 1; "yes" or "2" throws.
        const QString lower = value.toLower();
        if (lower == u"1" || lower == u"true")
            return {{}, 1};
        if (lower == u"0" || lower == u"false")
            return {{}, 0};
        throw EditorError(QStringLiteral("'%1' is not 0, 1, false or true").arg(value));
    }

    QString valuesTaken() const override { return QStringLiteral("0, 1, false, true"); }
    QString storedAs(const RecordField &field, int) const override
    {
        return QStringLiteral("%1: 1 when checked, 0 when not.").arg(bytesInWords(field.offset, field.width()));
    }
    QString whyASaveChanges() const override { return QStringLiteral("the box saves 0 or 1"); }
    QString finding(const ItemRecord &record, const RecordField &field) const override
    {
        if (shownFlag(record, field.offset))
            return {};
        return QStringLiteral("%1 is not 0 or 1: the box shows it clear").arg(byteAt(record, field.offset));
    }
    QString inWords(const ItemRecord &record, int offset) const override
    {
        const auto checked = shownFlag(record, offset);
        // Three states: a byte other than 0 or 1 reads "neither".
        return !checked   ? QStringLiteral("neither")
               : *checked ? QStringLiteral("checked")
                          : QStringLiteral("not checked");
    }
    QString entryInWords(const FieldView &view, const RecordField &field) const override
    {
        // The view's choice is either checked or not, so any value but 1 reads "not checked".
        return view.choice(field) == 1 ? QStringLiteral("checked") : QStringLiteral("not checked");
    }
};

// The number kinds differ in their conversions (FieldKinds.cpp) and in a
// few words; the rest is theirs in common.
struct NumberWords
{
    // The kind's name, as name() returns it.
    const char *name;
    const char *storedAs;        // between the bytes and the range of the tooltip
    const char *taken;           // after the range of `mgi fields`
    const char *whyASaveChanges; // null: a box shows every value of its bytes
    // How many low bits a box does not show: 6 for 64ths, 0 for every other number kind.
    int unshownLowBits;
};

// One class serves the five number kinds: values go through shownNumber, showNumber and
// storeNumber for m_kind, and only the words in m_words differ.
class NumberDescriptor final : public KindDescriptor
{
public:
    constexpr NumberDescriptor(NumberKind kind, NumberWords words) : m_kind(kind), m_words(words) {}

    QString name() const override { return QString::fromLatin1(m_words.name); }
    ValueForm form() const override { return ValueForm::Number; }
    // From largestShown: 255 for one byte and absorbed, 65535, 16777215, and 1023 for 64ths.
    qint64 largest() const override { return largestShown(m_kind); }
    int unshownLowBits() const override { return m_words.unshownLowBits; }

    ShownValue shown(const ItemRecord &record, int offset) const override
    {
        return {ValueForm::Number, shownNumber(m_kind, record, offset), {}};
    }
    std::optional<FieldEntry> entryShown(const ItemRecord &record, int offset) const override
    {
        // Always gives the decimal text, so showing always overwrites the number box.
        return FieldEntry{showNumber(m_kind, record, offset)};
    }
    void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const override
    {
        storeNumber(m_kind, record, offset, entry.text);
    }
    // With OutOfRange::Refused, a converted value outside 0 to largest() throws; otherwise any
    // integer TextToInt takes is kept, and a store keeps its low bits. Example: 70000 for two
    // bytes throws, or is stored as bytes 112 and 17, which reload as 4464.
    FieldEntry parse(const QString &value, OutOfRange outOfRange) const override
    {
        // Absorbed takes "0" as it stands and converts anything else, as Save does.
        if (m_kind == NumberKind::Absorbed && value == u"0")
            return {value};
        const qint32 number = TextToInt(value); // throws the boxes' own message
        const qint64 most = largest();
        if (outOfRange == OutOfRange::Refused && (number < 0 || number > most))
            throw EditorError(notInRange(QString::number(number), most));
        return {value};
    }

    QString valuesTaken() const override
    {
        return QStringLiteral("an integer, decimal or $hex; shows 0 to %1").arg(largest())
               + QLatin1String(m_words.taken);
    }
    QString storedAs(const RecordField &field, int) const override
    {
        const qint64 most = largest();
        // Pads the hex largest to its field's digits: 255 gives $FF, the 1023 of 64ths $03FF, and
        // 16777215 $FFFFFF.
        const int digits = most > 0xFFFF ? 6 : most > 0xFF ? 4 : 2;
        return bytesInWords(field.offset, field.width()) + QLatin1String(m_words.storedAs)
               + QStringLiteral("\nTakes 0 to %1, in decimal or as $ hexadecimal ($%2).")
                     .arg(most)
                     .arg(QString::number(most, 16).toUpper().rightJustified(digits, u'0'));
    }
    QString whyASaveChanges() const override
    {
        // A null entry in the words falls back to the base class's reason.
        return m_words.whyASaveChanges ? QString::fromLatin1(m_words.whyASaveChanges)
                                       : KindDescriptor::whyASaveChanges();
    }
    QString inWords(const ItemRecord &record, int offset) const override { return showNumber(m_kind, record, offset); }

private:
    NumberKind m_kind;
    NumberWords m_words;
};

// A code byte belongs to its coded list: show and store do nothing here, entryShown gives none,
// parse always throws, and storeEntry writes the choice as the byte.
class CodeDescriptor final : public KindDescriptor
{
public:
    QString name() const override { return QStringLiteral("code"); }
    ValueForm form() const override { return ValueForm::Code; }
    qint64 largest() const override { return 0xFF; }

    ShownValue shown(const ItemRecord &record, int offset) const override
    {
        // The value is the byte itself, 0 to 255.
        return {ValueForm::Code, byteAt(record, offset), {}};
    }
    std::optional<FieldEntry> entryShown(const ItemRecord &, int) const override { return std::nullopt; }
    // The code's byte as it stands: which code a line stands for is its list's.
    void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const override
    {
        // Stored as given; a choice outside 0 to 255 reaches the file as its low 8 bits, so -1
        // saves as 255.
        record[offset] = entry.choice;
    }
    // Both do nothing, so ShowFields and StoreFields pass over code fields, which their lists show
    // and store.
    void show(const ItemRecord &, const RecordField &, FieldView &) const override {}
    void store(const FieldView &, const RecordField &, ItemRecord &) const override {}
    FieldEntry parse(const QString &value, OutOfRange) const override
    {
        throw EditorError(QStringLiteral("'%1' is not a code: a code is read by its list").arg(value));
    }

    QString valuesTaken() const override { return QStringLiteral("a code of its list"); }
    QString storedAs(const RecordField &field, int) const override
    {
        return bytesInWords(field.offset, field.width()) + QStringLiteral(": the code of the entry.");
    }
    QString whyASaveChanges() const override { return QStringLiteral("the list's line saves another code"); }
    QString inWords(const ItemRecord &record, int offset) const override
    {
        // Two upper-case hex digits, so byte 10 reads "0A".
        return QStringLiteral("%1").arg(byteAt(record, offset), 2, 16, QLatin1Char('0')).toUpper();
    }
    // What its list shows is the view's text of the field, as for a box.
};

// One constant descriptor per kind, at namespace scope, so the references kindDescriptor returns
// stay valid for the whole run.
const NameDescriptor nameKind;
const QualityDescriptor qualityKind;
const FlagDescriptor flagKind;
// Words in the order name, storedAs, taken, whyASaveChanges, unshownLowBits; these kinds have no
// reason a save changes them, since a box shows every value their bytes hold.
const NumberDescriptor oneByteKind(NumberKind::OneByte, {"1 byte", ".", "", nullptr, 0});
const NumberDescriptor twoBytesKind(NumberKind::TwoBytes, {"2 bytes", ".", "", nullptr, 0});
const NumberDescriptor threeBytesKind(NumberKind::ThreeBytes, {"3 bytes", ".", "", nullptr, 0});
// The six fraction bits are not kept: every store writes them as 0.
const NumberDescriptor sixtyFourthsKind(NumberKind::SixtyFourths,
                                        {"64ths", ", in 64ths, shown whole; the fraction is saved as 0.",
                                         ", stored in 64ths", "the fraction bits are saved as 0", 6});
// Example: an amount of 5 is saved as 250 followed by three bytes of 255, and shows again as 255
// less 250.
const NumberDescriptor absorbedKind(NumberKind::Absorbed,
                                    {"absorbed", ": 0 for none, else 255 less the amount and three bytes of 255.",
                                     "; 0 for none", "the amount is saved in its other form", 0});
const CodeDescriptor codeKind;

} // namespace

QString notInRange(const QString &number, qint64 largest)
{
    // Example: "300 is not in 0 to 255".
    return QStringLiteral("%1 is not in 0 to %2").arg(number).arg(largest);
}

QString bytesInWords(int offset, int width)
{
    // Example: offset 224 and width 3 give "bytes 224 to 226 (3 bytes, lowest first)"; width 1
    // gives "byte 224".
    if (width == 1)
        return QStringLiteral("byte %1").arg(offset);
    return QStringLiteral("bytes %1 to %2 (%3 bytes, lowest first)").arg(offset).arg(offset + width - 1).arg(width);
}

void KindDescriptor::show(const ItemRecord &record, const RecordField &field, FieldView &view) const
{
    // With no entry the control keeps what it showed; takesText decides whether the entry's text
    // or its choice goes to the view.
    const auto entry = entryShown(record, field.offset);
    if (!entry)
        return;
    if (takesText())
        view.setText(field, entry->text);
    else
        view.setChoice(field, entry->choice);
}

void KindDescriptor::store(const FieldView &view, const RecordField &field, ItemRecord &record) const
{
    // Reads the view's text or choice, as takesText decides, and hands it to storeEntry at the
    // field's offset; a kind that overrides store, such as Code, passes over this.
    if (takesText())
        storeEntry(FieldEntry{view.text(field)}, record, field.offset);
    else
        storeEntry(FieldEntry{{}, view.choice(field)}, record, field.offset);
}

QString KindDescriptor::entryInWords(const FieldView &view, const RecordField &field) const
{
    // By default the view's text; Quality and Flag give their choice in words instead.
    return view.text(field);
}

// The one switch over the kinds: the build fails on a kind without its descriptor.
const KindDescriptor &kindDescriptor(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Name:
        return nameKind;
    case FieldKind::Quality:
        return qualityKind;
    case FieldKind::Flag:
        return flagKind;
    case FieldKind::OneByte:
        return oneByteKind;
    case FieldKind::TwoBytes:
        return twoBytesKind;
    case FieldKind::ThreeBytes:
        return threeBytesKind;
    case FieldKind::SixtyFourths:
        return sixtyFourthsKind;
    case FieldKind::Absorbed:
        return absorbedKind;
    case FieldKind::Code:
        return codeKind;
    }
    // Every kind has its case above, and -Werror=switch makes a new one without
    // its case fail the build.
    Q_UNREACHABLE();
}

void ShowFields(const ItemRecord &record, FieldView &view)
{
    // Each field is shown through its own kind, so a field whose kind shows nothing keeps its
    // control's contents.
    for (const RecordField *field : fieldsInShowOrder())
        kindOf(*field).show(record, *field, view);
}

void StoreField(const FieldView &view, const RecordField &field, ItemRecord &record)
{
    // Writes one field's bytes from its control through its kind's store.
    kindOf(field).store(view, field, record);
}

void StoreFields(const FieldView &view, ItemRecord &record)
{
    // Fields are stored in the same order as they are shown; where a name running on shares bytes
    // with another field, the field stored later decides those bytes.
    for (const RecordField *field : fieldsInShowOrder())
        StoreField(view, *field, record);
}
