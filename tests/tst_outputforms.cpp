// mgi's fast writers of a record's JSON line and table row against the
// general forms they stand for: what QJsonDocument writes of the objects
// showRecord() makes, and what appendCsvRow() writes of every csvTableCell().
#include "cli/Escaping.h"
#include "cli/NameSource.h"
#include "cli/ShownJson.h"
#include "cli/TableCells.h"
#include "record/ItemRecord.h"
#include "tests/support/GeneralForms.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/TempWorkingDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

QByteArray qtJsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// What an appending writer adds of the text to what is there already.
QByteArray appended(void (*append)(QByteArray &, QStringView), const QString &text)
{
    QByteArray out = "before ";
    append(out, text);
    return out.mid(7);
}

// Every UTF-16 code unit between two letters, then strings around the
// surrogates: a pair, and halves alone at either end.
QList<QString> everyCharacter()
{
    QList<QString> texts;
    for (int u = 0; u <= 0xFFFF; ++u)
        texts << QStringLiteral("a") + QChar(char16_t(u)) + QStringLiteral("z");
    texts << QString() << QString::fromUtf8("\xF0\x9F\x98\x80 and text") << QString(QChar(char16_t(0xD83D)))
          << QStringLiteral("end ") + QChar(char16_t(0xDE00)) << QString::fromUtf8("\xC3\xA9\\\"\x01\x7F\xC2\x85");
    return texts;
}

enum class NameSourceKind { None, DefaultList, OddLines };

// Names whose lines hold what a writer must escape: quotes, separators,
// control characters, backslashes, characters past ASCII.
std::unique_ptr<const Names> namesOf(NameSourceKind kind)
{
    if (kind == NameSourceKind::None)
        return nullptr;
    LineList lines;
    lines.loadFromFile(defaultNameListPath());
    QStringList text = lines.lines();
    if (kind == NameSourceKind::OddLines) {
        const QString odd[] = {QStringLiteral(" \"quoted\", and; more\t"), QStringLiteral("\\back\\slash\x01\x1f"),
                               QString::fromLatin1("caf\xe9 \x85\x7f"), QStringLiteral("   ")};
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].size() >= 2 && !text[i].startsWith(u'#') && !text[i].startsWith(u'$'))
                text[i] = text[i].left(2) + u' ' + odd[i % 4];
    }
    return std::make_unique<const Names>(LineList(text));
}

const QStringList fileNames{QStringLiteral("a.mgi"),
                            QStringLiteral("dir/with \"quote\", comma.mgi"),
                            QString::fromUtf8("\xEF\xBB\xBF"
                                              "bom \xC3\xBC\x01.mgi"),
                            QStringLiteral(" blank "),
                            QStringLiteral("=1+1.mgi"),
                            QStringLiteral("\t@tab.mgi")};

} // namespace

Q_DECLARE_METATYPE(NameSourceKind)

class OutputFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void stringsAreWrittenAsTheGeneralFormsWriteThem()
    {
        for (const QString &text : everyCharacter()) {
            const QString shown = QString::fromLatin1(text.toUtf8().toHex());
            QVERIFY2(appended(appendJsonString, text) == qtJsonString(text),
                     qPrintable(QStringLiteral("JSON of ") + shown));
            QVERIFY2(appended(appendEscapedUtf8, text) == escaped(text).toUtf8(),
                     qPrintable(QStringLiteral("escaped ") + shown));
        }
    }

    void recordsAreWrittenAsTheGeneralFormsWriteThem_data()
    {
        QTest::addColumn<NameSourceKind>("names");
        QTest::newRow("without names") << NameSourceKind::None;
        QTest::newRow("default name list") << NameSourceKind::DefaultList;
        QTest::newRow("lines that want escaping") << NameSourceKind::OddLines;
    }

    void recordsAreWrittenAsTheGeneralFormsWriteThem()
    {
        QFETCH(NameSourceKind, names);
        const auto list = namesOf(names);
        QList<NamedBytes> records = oddRecords();
        records.append({QStringLiteral("named"), namedRecord()});
        // Names a spreadsheet would run, and one whose tab the cell escapes.
        records.append({QStringLiteral("formulas"),
                        with(with(namedRecord(), 89, QByteArray("=1+1\0", 5)), 153, QByteArray("'quoted\0", 8))});
        records.append({QStringLiteral("a tab first"),
                        with(with(namedRecord(), 89, QByteArray("\t=x\0", 4)), 153, QByteArray("-\0", 2))});
        ShownJsonWriter json(list.get());
        TableRowWriter commas(list.get(), ',');
        TableRowWriter tabs(list.get(), '\t');
        qsizetype written = 0;
        // Twice over, so that the second round writes from what the first
        // made of each code.
        for (int round = 0; round < 2; ++round) {
            for (const NamedBytes &named : records) {
                const ItemRecord record = recordOf(named.bytes);
                const QString &file = fileNames[written++ % fileNames.size()];
                QByteArray line = "kept ";
                json.appendLine(line, file, record);
                QCOMPARE(line, "kept " + generalJsonLine(file, record, list.get()));

                for (auto [separator, writer] : {std::pair{',', &commas}, std::pair{'\t', &tabs}}) {
                    QByteArray row = "kept\n";
                    writer->appendRow(row, file, record);
                    QCOMPARE(row, "kept\n" + generalTableRow(file, record, list.get(), separator));
                }
            }
        }
    }
};

QTEST_MAIN(OutputFormsTest)
#include "tst_outputforms.moc"
