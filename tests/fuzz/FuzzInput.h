#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Takes a fuzzer's bytes apart into the values a target needs. Running out of
// bytes is not an error: what is missing reads as zero or as empty.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }

    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }

    // Exactly `count` bytes, zeros where the input ran out.
    QByteArray bytes(size_t count);

    // Everything not taken yet.
    QByteArray rest();

    // A text of the kind a user can put into a box. The first byte picks how
    // the following bytes up to the byte `end` (-1: to the input's end) become
    // characters:
    // through a small alphabet of the characters that number parsing cares
    // about, one byte per Latin-1 character, or two bytes per UTF-16 unit.
    QString text(int end = -1);

private:
    QByteArray until(int end);

    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Stops the fuzzer with a finding. libFuzzer keeps the input that led here.
[[noreturn]] void fuzzFailure(const char *what, const QString &detail = QString());
