#include "record/ItemRecord.h"
#include "tests/support/CodedListLayout.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>

namespace {

QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromLatin1(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray joined(const QStringList &lines)
{
    return lines.isEmpty() ? QByteArray() : lines.join(u'\n').toLatin1() + '\n';
}

QStringList defaultLines()
{
    return linesOf(contentsOf(defaultNameListPath()));
}

int lastLineStartingWith(const QStringList &lines, QChar sign)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(sign))
            return int(i);
    }
    return 0;
}

// The lines a list offers, as {first, last}, in a name list with markers.
std::pair<int, int> offeredLines(const CodedListLayout &list, const QStringList &lines)
{
    const int magicStuff = lastLineStartingWith(lines, u'%');
    const int affix = lastLineStartingWith(lines, u'#');
    const int affixEnd = lastLineStartingWith(lines, u'$');
    if (list.section == NameListSection::MagicStuff)
        return {magicStuff + 1, affix - 1};
    if (list.section == NameListSection::Affix)
        return {affix + 1, affixEnd - 1};
    return {list.first, list.lastFilled};
}

QStringList slice(const QStringList &lines, std::pair<int, int> range)
{
    return lines.mid(range.first, range.second - range.first + 1);
}

// The byte a line of the given list stands for, read the way the file's
// author wrote it: "0" and a digit, or two hexadecimal digits.
int codeOfLine(const QString &line, bool decimal)
{
    bool ok = false;
    const int code = decimal ? line.mid(1, 1).toInt(&ok) : line.left(2).toInt(&ok, 16);
    Q_ASSERT(ok);
    return code;
}

QStringList entriesOf(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

} // namespace

class LoadSaveCodesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QComboBox *combo(const char *name) const { return m_form->controls().get<QComboBox>(QString::fromLatin1(name)); }
    QLineEdit *edit(const char *name) const { return m_form->controls().get<QLineEdit>(QString::fromLatin1(name)); }

    // Starts the window over the given name list; a null one means there is
    // no Data.txt, which start-up reports before the window shows.
    void openWindow(const QByteArray &nameList)
    {
        ErrorBoxSeen startupError;
        if (nameList.isNull())
            readAndCloseNextErrorBox(startupError);
        else
            m_dir->write("Data.txt", nameList);
        m_form = std::make_unique<TForm1>();
        QCOMPARE(startupError.shown, nameList.isNull());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void load(const QByteArray &bytes, ErrorBoxSeen *error = nullptr)
    {
        m_dir->write("item.mgi", bytes);
        loadThroughDialog(*m_form, path("item.mgi"), error);
    }

    QByteArray saved()
    {
        saveThroughDialog(*m_form, path("saved.mgi"));
        return contentsOf(path("saved.mgi"));
    }

private slots:
    void init() { m_dir = std::make_unique<TempWorkingDir>(); }

    void cleanup()
    {
        m_form.reset();
        m_dir.reset();
        VERIFY_MODAL_ANSWERS_SETTLED();
    }

    // Each list's code set to one of its own lines: every box shows that line
    // and the Save gives the record back.
    void everyMatchedCodeIsShownAndSavedBack_data()
    {
        QTest::addColumn<bool>("lastLines");
        QTest::newRow("the first line of every list") << false;
        QTest::newRow("the last matchable line of every list") << true;
    }

    void everyMatchedCodeIsShownAndSavedBack()
    {
        QFETCH(bool, lastLines);
        const QStringList lines = defaultLines();
        openWindow(contentsOf(defaultNameListPath()));

        QByteArray bytes = patternBytes(400, 70);
        std::map<const char *, QString> shown;
        for (const CodedListLayout &list : codedListLayout) {
            auto range = offeredLines(list, lines);
            if (list.section == NameListSection::None)
                range.second = list.lastMatched;
            const QString line = lines[lastLines ? range.second : range.first];
            shown[list.control] = line;
            bytes[list.offset] = char(codeOfLine(line, list.decimal));
        }
        load(bytes);

        for (const CodedListLayout &list : codedListLayout) {
            QCOMPARE(combo(list.control)->currentText(), shown[list.control]);
            QCOMPARE(entriesOf(combo(list.control)), slice(lines, offeredLines(list, lines)));
        }
        QCOMPARE(saved(), normalised(bytes));
    }

    // No line has the record's code: the boxes stay empty and the codes are
    // written back as they came.
    void unmatchedCodesAreKept()
    {
        const QStringList lines = defaultLines();
        openWindow(contentsOf(defaultNameListPath()));
        QByteArray bytes = patternBytes(400, 71);
        const std::map<int, int> codes{
            {217, 10},
            {218, 255},
            {320, 9},
            {220, 0xFE},
            {245, 0x0A},
            {246, 0x80},
            {248, 0xFF},
            {360, 0xFE},
            {361, 0xFD},
            // The Spell list offers its last line but never matches it.
            {252, codeOfLine(lines[318], false)},
        };
        for (auto [offset, code] : codes)
            bytes[offset] = char(code);
        load(bytes);

        for (const CodedListLayout &list : codedListLayout) {
            QCOMPARE(combo(list.control)->currentText(), QString());
            QCOMPARE(combo(list.control)->currentIndex(), -1);
            QVERIFY(combo(list.control)->count() > 0);
        }
        QCOMPARE(combo("ComboBox7")->itemText(combo("ComboBox7")->count() - 1), lines[318]);
        QCOMPARE(saved(), normalised(bytes));
    }

    void loadingTwiceOffersEachLineOnce()
    {
        const QStringList lines = defaultLines();
        openWindow(contentsOf(defaultNameListPath()));
        load(patternBytes(400, 72));
        combo("ComboBox3")->setEditText(QStringLiteral("typed over"));
        load(patternBytes(400, 73));
        for (const CodedListLayout &list : codedListLayout)
            QCOMPARE(entriesOf(combo(list.control)), slice(lines, offeredLines(list, lines)));
    }

    void everyNameInADropDownCanBeReadInFull()
    {
        openWindow(contentsOf(defaultNameListPath()));
        // Opened once while still empty: the width must follow the entries
        // that come with the Load.
        for (const CodedListLayout &list : codedListLayout) {
            combo(list.control)->showPopup();
            combo(list.control)->hidePopup();
        }
        load(patternBytes(400, 77));
        for (const CodedListLayout &list : codedListLayout) {
            QComboBox *box = combo(list.control);
            box->showPopup();
            QAbstractItemView *dropDown = box->view();
            QTRY_VERIFY(dropDown->isVisible());
            for (int i = 0; i < box->count(); ++i) {
                const int textWidth = dropDown->fontMetrics().horizontalAdvance(box->itemText(i));
                QVERIFY2(dropDown->viewport()->width() >= textWidth, qPrintable(box->itemText(i)));
            }
            // A list longer than the drop-down scrolls with a scroll bar, as
            // in every editable box, not with arrows at its ends.
            if (box->count() > box->maxVisibleItems())
                QVERIFY2(dropDown->verticalScrollBar()->isVisible(), list.control);
            box->hidePopup();
        }
    }

    // What the user picks from a drop-down or types is what a Save stores.
    void pickedAndTypedTextsAreStored()
    {
        const QStringList lines = defaultLines();
        openWindow(contentsOf(defaultNameListPath()));
        QByteArray bytes = patternBytes(400, 74);
        bytes[245] = 0x01;
        bytes[220] = 0x05;
        bytes[217] = 0x01;
        load(bytes);
        QCOMPARE(combo("ComboBox8")->currentText(), lines[16]);

        // The arrow key steps from the shown entry to the next one.
        combo("ComboBox8")->setFocus();
        QTest::keyClick(combo("ComboBox8"), Qt::Key_Down);
        QCOMPARE(combo("ComboBox8")->currentText(), lines[17]);

        // Typed text stays as typed, also after Enter, unless it names an
        // entry but for case; it is never added as an entry.
        auto typeInto = [this](const char *name, const QString &text, QString taken = QString()) {
            const int entries = combo(name)->count();
            QLineEdit *line = combo(name)->lineEdit();
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            QCOMPARE(combo(name)->currentText(), taken.isNull() ? text : taken);
            QCOMPARE(combo(name)->count(), entries);
        };
        QCOMPARE(combo("ComboBox3")->itemText(10), QStringLiteral("0A Scimitar"));
        typeInto("ComboBox3", QStringLiteral("0a scimitar"), QStringLiteral("0A Scimitar"));
        typeInto("ComboBox7", QStringLiteral("1F whatever follows"));
        typeInto("ComboBox1", QStringLiteral("13 read as hexadecimal"));
        typeInto("ComboBox6", QStringLiteral("zz no code"));
        typeInto("ComboBox4", QString());

        QByteArray expected = normalised(bytes);
        expected[245] = 0x02;
        expected[220] = 0x0A;
        expected[252] = 0x1F;
        expected[217] = 0x13;
        QCOMPARE(saved(), expected);
    }

    // A name list too short for the fixed ranges stops every Load while the
    // lists are filled. The lists before the failing one are renewed, the
    // later ones keep what the user had typed, and the codes that no list
    // could show are saved back unchanged.
    void aShortNameListStopsTheLoad_data()
    {
        QTest::addColumn<int>("lineCount"); // -1: no Data.txt at all
        QTest::addColumn<int>("failingList");
        QTest::newRow("no name list") << -1 << 0;
        QTest::newRow("empty name list") << 0 << 0;
        QTest::newRow("20 lines: stops at Graphic") << 20 << 2;
        QTest::newRow("318 lines: stops at Spell") << 318 << 6;
    }

    void aShortNameListStopsTheLoad()
    {
        QFETCH(int, lineCount);
        QFETCH(int, failingList);
        const QStringList lines = defaultLines().mid(0, qMax(lineCount, 0));
        openWindow(lineCount < 0 ? QByteArray() : joined(lines));
        for (const CodedListLayout &list : codedListLayout)
            combo(list.control)->setEditText(QStringLiteral("kept"));

        QByteArray bytes = patternBytes(400, 75);
        bytes.replace(153, 5, QByteArray("Name\0", 5));
        ErrorBoxSeen error;
        load(bytes, &error);
        QCOMPARE(error.text, QStringLiteral("List index out of bounds."));
        // The record is in and shown; only the lists are cut short.
        QCOMPARE(fileBytesOf(m_form->itemData()), bytes);
        QCOMPARE(edit("Edit24")->text(), QStringLiteral("Name"));
        QCOMPARE(m_form->openDialog()->fileName(), QStringLiteral("*.mgi"));

        for (int i = 0; i < int(std::size(codedListLayout)); ++i) {
            const CodedListLayout &list = codedListLayout[i];
            QStringList expected;
            if (i <= failingList && list.section == NameListSection::None)
                expected = slice(lines, {list.first, qMin(list.lastFilled, int(lines.size()) - 1)});
            QCOMPARE(entriesOf(combo(list.control)), expected);
            QCOMPARE(combo(list.control)->currentText(), i <= failingList ? QString() : QStringLiteral("kept"));
        }
        QCOMPARE(saved(), normalised(bytes));
    }

    // A decimal line without a digit in second place stops the Load while
    // the codes are matched; only the lists matched before it show a line.
    void aBadDecimalLineStopsTheMatch_data()
    {
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("badText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("matchedLists");
        QTest::newRow("a letter in Class, matched first")
            << 11 << "0x Odd class"
            << "'x' is not a valid integer value." << QStringList{"ComboBox2"};
        QTest::newRow("a one-character Equip place line")
            << 6 << "1"
            << "'' is not a valid integer value." << QStringList{"ComboBox2", "ComboBox1"};
        QTest::newRow("a sign in Addit. Damage")
            << 30 << "0- Odd damage"
            << "'-' is not a valid integer value." << QStringList{"ComboBox2", "ComboBox1", "ComboBox10"};
    }

    void aBadDecimalLineStopsTheMatch()
    {
        QFETCH(int, badLine);
        QFETCH(QString, badText);
        QFETCH(QString, message);
        QFETCH(QStringList, matchedLists);
        QStringList lines = defaultLines();
        lines[badLine] = badText;
        openWindow(joined(lines));

        // Every code points at the first line of its list, before the bad one.
        QByteArray bytes = patternBytes(400, 76);
        for (const CodedListLayout &list : codedListLayout)
            bytes[list.offset] = char(codeOfLine(lines[offeredLines(list, lines).first], list.decimal));
        ErrorBoxSeen error;
        load(bytes, &error);
        QCOMPARE(error.text, message);

        for (const CodedListLayout &list : codedListLayout) {
            const QString control = QString::fromLatin1(list.control);
            const QString expected =
                matchedLists.contains(control) ? lines[offeredLines(list, lines).first] : QString();
            QCOMPARE(combo(list.control)->currentText(), expected);
            QCOMPARE(entriesOf(combo(list.control)), slice(lines, offeredLines(list, lines)));
        }
    }
};

QTEST_MAIN(LoadSaveCodesTest)
#include "tst_loadsavecodes.moc"
