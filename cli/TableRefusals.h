#pragma once

#include "base/EditorError.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// What `mgi apply` refuses in a table, said as TABLE:LINE: KEY: message. A
// table of many rows refused for one reason (150 prices a spreadsheet wrote
// as 1.5, 10 000 files another program changed) would drown its reader in
// lines that say the same thing: the first few of each reason are said as
// they come, the others only counted, and sumUp() says how many there were
// ("t.csv: … and 146 more rows: Price is not a valid integer value").

// What refusals of one kind have in common. Refusals with the same text
// are one group.
struct RefusalReason
{
    // The group as its summing up names it: "Price is not a valid
    // integer value".
    QString text;
    // The line that sums up all `count` refusals of the group, said even
    // when each of them was: where what to do is said once for all. None:
    // "… and N more rows: TEXT", only when some were not said.
    std::function<QString(qint64 count)> total;
};

// A refusal whose reason is not the one reasonOf() would find in its
// message: the same for messages that differ in more than their value.
class ReasonedError : public EditorError
{
public:
    ReasonedError(const QString &message, QString reason) : EditorError(message), m_reason(std::move(reason)) {}
    // Without the key, which the reason is given with.
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

class TableRefusals
{
public:
    // So many of a reason are said; the others are counted.
    static constexpr int saidOfAReason = 3;
    // So many reasons are told apart; refusals of any further reason are
    // counted together.
    static constexpr int reasonsHeld = 64;

    explicit TableRefusals(QString table) : m_table(std::move(table)) {}
    // Sums up what is still held back.
    ~TableRefusals() { sumUp(); }
    TableRefusals(const TableRefusals &) = delete;
    TableRefusals &operator=(const TableRefusals &) = delete;

    // A line of the table refused, in a cell (`key`) or as a whole (an empty
    // key); its reason is found in the message (reasonOf()).
    void add(qint64 line, const QString &key, const QString &message);
    void add(qint64 line, const QString &key, const QString &message, const RefusalReason &reason);
    // The error's message, by the error's reason where it has one.
    void add(qint64 line, const QString &key, const EditorError &error);

    // The lines that sum up each reason, in the order in which the reasons
    // were first met; after it nothing is held back.
    void sumUp();

    bool any() const { return m_any; }

    // Every refusal is said, none only counted: for a script that reads
    // them all. What to do is still said once for all of a reason.
    void sayAll() { m_sayAll = true; }

    const QString &table() const { return m_table; }

private:
    struct Group
    {
        RefusalReason reason;
        qint64 count = 0;
    };

    QString m_table;
    bool m_any = false;
    bool m_sayAll = false;
    QHash<QString, std::size_t> m_groupOf; // by the reason's text
    std::vector<Group> m_groups;           // in the order they were met
    qint64 m_othersUnsaid = 0;             // of reasons past reasonsHeld
};

// The reason of a refusal, from its key and message: a message that begins
// with the value it refuses ("'12x' is not a valid integer value", "300 is
// not in 0 to 255", "x.mgi lies outside ...") is one reason for every value,
// named by the key ("Price is not a valid integer value"); any other is its
// own reason, with its quoted values and candidate lists left out.
QString reasonOf(const QString &key, const QString &message);

// A count as messages write it: "146", and with its thousands apart from
// 10 000 on.
QString countText(qint64 count);
