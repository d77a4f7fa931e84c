/*
 * Reports `mgi apply` refusals grouped by reason. Every add() ends in the four-argument form. It
 * says the first saidOfAReason refusals of each group (all of them after sayAll()) and counts the
 * rest. Once reasonsHeld groups exist, refusals of any new reason are only counted together.
 * sumUp() then reports each group in the order first met and clears, so a later call, such as the
 * destructor's, repeats nothing.
 */
#include "cli/TableRefusals.h"

#include "cli/Printing.h"

#include <QRegularExpression>

void TableRefusals::add(qint64 line, const QString &key, const QString &message)
{
    add(line, key, message, RefusalReason{reasonOf(key, message), {}});
}

void TableRefusals::add(qint64 line, const QString &key, const EditorError &error)
{
    // The key is put before the error's own reason, so that it groups with the texts reasonOf()
    // builds.
    if (const auto *reasoned = dynamic_cast<const ReasonedError *>(&error))
        add(line, key, error.message(),
            RefusalReason{key.isEmpty() ? reasoned->reason() : key + QStringLiteral(": ") + reasoned->reason(), {}});
    else
        add(line, key, error.message());
}

void TableRefusals::add(qint64 line, const QString &key, const QString &message, const RefusalReason &reason)
{
    m_any = true;
    const auto say = [&] {
        QString where = QStringLiteral("%1:%2").arg(m_table).arg(line);
        if (!key.isEmpty())
            where += QStringLiteral(": ") + key;
        reportError(where, message);
    };
    auto known = m_groupOf.constFind(reason.text);
    if (known == m_groupOf.constEnd()) {
        // Reasons already held keep being grouped; only new ones go uncounted by group.
        if (m_groups.size() >= std::size_t(reasonsHeld)) {
            if (m_sayAll)
                say();
            else
                ++m_othersUnsaid;
            return;
        }
        known = m_groupOf.insert(reason.text, m_groups.size());
        m_groups.push_back({reason, 0});
    }
    Group &group = m_groups[known.value()];
    // The count still grows under sayAll, so total() receives every refusal.
    if (++group.count <= saidOfAReason || m_sayAll)
        say();
}

void TableRefusals::sumUp()
{
    const auto more = [](qint64 count) {
        return QStringLiteral("\u2026 and %1 more %2").arg(countText(count), count == 1 ? u"row" : u"rows");
    };
    for (const Group &group : m_groups) {
        // A total line is said even when all refusals were said. For example, 150 refusals of one
        // reason with no total give "… and 147 more rows: ...".
        if (group.reason.total)
            reportError(m_table, group.reason.total(group.count));
        else if (group.count > saidOfAReason && !m_sayAll)
            reportError(m_table, more(group.count - saidOfAReason) + QStringLiteral(": ") + group.reason.text);
    }
    if (m_othersUnsaid > 0)
        reportError(m_table,
                    QStringLiteral("\u2026 and %1 more refused for other reasons").arg(countText(m_othersUnsaid)));
    // m_any is left set.
    m_groups.clear();
    m_groupOf.clear();
    m_othersUnsaid = 0;
}

QString reasonOf(const QString &key, const QString &message)
{
    // The value first, then what is wrong with it: "'12x' is not ...",
    // "-5 is not in 0 to 65535", "../x.mgi lies outside ...",
    // "none/x.mgi: Invalid filename".
    static const QRegularExpression valueFirst(QStringLiteral("^('.*?'|\\S+)( is | lies | has |: )(.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression quotedValue(QStringLiteral("'[^']*'"));
    const QRegularExpressionMatch match = valueFirst.match(message);
    // For example, key Price and "'12x' is not a valid integer value" give " is not a valid
    // integer value". Without a key the whole message is kept.
    QString reason = match.hasMatch() && !key.isEmpty() ? match.captured(2) + match.captured(3) : message;
    const qsizetype candidates = reason.indexOf(QStringLiteral("; candidates: "));
    if (candidates >= 0)
        reason.truncate(candidates);
    // Messages that differ only in a quoted value then fall into one group.
    reason.replace(quotedValue, QStringLiteral("'\u2026'"));
    if (key.isEmpty())
        return reason;
    return match.hasMatch() ? key + reason : key + QStringLiteral(": ") + reason;
}

QString countText(qint64 count)
{
    QString digits = QString::number(count);
    if (count < 10000)
        return digits;
    // Digits are inserted from the right so the earlier positions stay put: 1234567 becomes "1 234
    // 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}
