#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The long middle of one member of a zip archive, deflated as it grows: the
// pieces on a few threads, a few at a time, and written in order to a
// temporary file, so that neither memory nor one core bounds a long sheet.
// The pieces are raw deflate streams of their own, each ended by a sync
// flush and none final, so that one after another they are one stream that
// the member's tail closes (writeJoinedZip).
class DeflatedPieces
{
public:
    // Throws an EditorError when the temporary file cannot be made.
    DeflatedPieces();
    ~DeflatedPieces();
    DeflatedPieces(const DeflatedPieces &) = delete;
    DeflatedPieces &operator=(const DeflatedPieces &) = delete;

    // Throws an EditorError when what came before cannot be written.
    void append(QByteArray piece);
    // Waits for the pieces still being deflated and writes them.
    void finish();

    quint32 crc() const { return m_crc; }
    qint64 size() const { return m_size; } // of the pieces as given
    qint64 deflatedSize() const { return m_deflated; }
    QFile &file() { return m_file; }

private:
    struct Deflated
    {
        QByteArray bytes;
        quint32 crc = 0;
        qint64 size = 0;
    };
    void writeOldest();

    void work();

    QTemporaryFile m_file;
    // A few threads kept for all the pieces: each thread has its own heap,
    // and a thread a piece would leave the heaps of many behind.
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<Deflated()>> m_jobs; // guarded by m_lock
    bool m_stopping = false;                           // guarded by m_lock
    std::deque<std::future<Deflated>> m_pending;
    std::size_t m_mostPending;
    quint32 m_crc;
    qint64 m_size = 0;
    qint64 m_deflated = 0;
};

// The member of writeJoinedZip that takes the pieces: its name, and where
// its text is cut to let them in, given the text: what comes before them
// and what after.
struct JoinedMember
{
    QByteArray name;
    std::function<std::pair<QByteArray, QByteArray>(const QByteArray &text)> split;
};

// Writes the zip archive `from` again as `to`, every member as it was (its
// bytes deflated anew), but the joined member: the head of its text, the
// pieces, the tail. Throws an EditorError saying why it cannot.
void writeJoinedZip(const QString &from, const QString &to, const JoinedMember &member, DeflatedPieces &pieces);
