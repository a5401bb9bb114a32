#pragma once
// Number text streams: the only way the noise analysis and the chart windows
// read and write numbers in files.
//
// Input: whitespace-separated integers and floating-point numbers. Nothing is
// ever reported: a file that does not open, a token that is not a number or the
// end of the file leave the stream failed, and a failed read leaves its target
// unchanged. The one exception is a finite number beyond the single-precision
// range, which raises EOverflow (a floating-point fault ends the command).
//
// Output: texts, integers, floats, characters, line ends. CR LF in the file; each
// line end hands the line to the file at once; opening empties the file at once.
//
// A stream is closed by CloseStream or, at the latest, by its destructor, so a
// fault that unwinds the command leaves each file with exactly what was written.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "textdata/ByteSource.h"

enum class StreamState { Good, AtEnd, Failed };

// Reads through a buffer of fixed size, so a stream costs the same memory whatever
// the size of its file, and reads only as far as its numbers go. The file is read
// as it is at the moment each piece of it is read.
class NumberInputStream {
public:
    // Opens an existing file for reading. Failed from the start when it cannot be
    // opened or its first bytes cannot be read (a directory); an empty file is good
    // and fails at its first read.
    explicit NumberInputStream(const std::filesystem::path& fileName);
    // Reads what the source delivers; failed from the start when it fails at once.
    explicit NumberInputStream(std::unique_ptr<ByteSource> source);
    ~NumberInputStream();
    NumberInputStream(const NumberInputStream&) = delete;
    NumberInputStream& operator=(const NumberInputStream&) = delete;

    // On a good stream, skips white space (bytes 0x09 to 0x0D and 0x20) and takes
    // "[+-]digits". Returns whether a value was stored in the target:
    //   - a number in the 32-bit range: stored; the stream is at end when the text
    //     ends right after it, good otherwise;
    //   - a number beyond the 32-bit range: the nearer limit is stored and the
    //     stream fails (still true: the target changed);
    //   - no number (the end of the text, a sign alone, any other byte), or a stream
    //     that is not good: false, the target keeps its value, the stream fails.
    // Bytes taken stay taken; the first byte that cannot continue the number is
    // left for the next read ("12.5" gives 12 and leaves ".5"). Never throws.
    bool ReadInt(std::int32_t& target);
    // On a good stream, skips white space and takes "[+-] digits with at most one
    // point and at least one digit [(e|E)[+-]digits]"; the exponent marker is taken
    // only after a digit and must then be followed by digits. The value is the first
    // 17 significant digits (later ones count for the magnitude only), correctly
    // rounded to double, then rounded to single. Beyond the double range it is an
    // infinity of its sign; below it a zero of its sign; tiny values become
    // subnormals. Returns whether a value was stored, as ReadInt; a comma, "inf" or
    // "nan" end or fail the number as any other byte. A finite value that rounds
    // beyond the single range throws EOverflow: the target keeps its value and the
    // bytes stay taken.
    bool ReadFloat(float& target);
    // Releases the file; every later read fails. Idempotent, never throws.
    void CloseStream();

    StreamState State() const { return state_; }
    // Why a stream failed from the start could not be read, in Russian ("файл не
    // найден", "не является обычным файлом"); empty otherwise.
    std::string OpenFailureReason() const { return openFailureReason_; }

    // For messages about a read: the bytes where the last read looked for its number,
    // from the first byte after the white space to the next white space (bytes the
    // read left behind included), at most LastTokenLimit bytes. Empty before any read
    // and when the last read met the end of the text or found the stream no longer
    // good. Reading never depends on it.
    std::string LastToken();
    static constexpr std::size_t LastTokenLimit = 40;
    // For the same messages: true when the last read stored its number but stopped
    // inside a token (the next byte is neither white space nor the end of the text),
    // so the rest of it, ".5" of "100.5" read as an integer, is left for the next read.
    bool StoppedInsideToken();

private:
    // The next byte without taking it; -1 at the end of the readable text, which
    // also ends at the first byte 0x1A.
    int Peek() { return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : PeekAfterRefill(); }
    int PeekAfterRefill();
    // Brings more bytes into the buffer behind the unread ones; false at the end.
    bool Refill();
    // The start of every read: false (and the stream failed) when there is no number
    // to look for; remembers where the token begins.
    bool BeginRead();
    bool SkipWhiteSpace();  // false at the end of the readable text
    // ReadFloat for a short token that lies whole in the buffer; false, with
    // nothing taken, for any other.
    bool ReadQuickFloat(float& target);
    bool Fail();  // fails the stream; returns false

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;  // next byte to take
    std::size_t end_ = 0;  // end of the bytes in the buffer
    bool sourceDone_ = false;
    StreamState state_ = StreamState::Failed;
    std::string openFailureReason_;
    // The token of the last read: its start in the buffer, and the bytes a refill
    // moved out of the buffer before it could be quoted.
    bool tokenKnown_ = false;
    std::size_t tokenStart_ = 0;
    std::size_t tokenSavedLength_ = 0;
    char tokenSaved_[LastTokenLimit] = {};
};

class NumberOutputStream {
public:
    // Creates or empties the file at once; failed from the start when it cannot, or
    // when the name holds something else than a regular file (left as it is).
    explicit NumberOutputStream(const std::filesystem::path& fileName);
    // Writes into the sink; failed from the start when the sink is.
    explicit NumberOutputStream(std::unique_ptr<ByteSink> sink);
    ~NumberOutputStream();
    NumberOutputStream(const NumberOutputStream&) = delete;
    NumberOutputStream& operator=(const NumberOutputStream&) = delete;

    // Appends the bytes as they stand (Windows-1251 text is the caller's business)
    // to the buffer, each 0x0A as CR LF. Nothing reaches the file before the next
    // line end or the close. Does nothing on a failed or closed stream.
    void WriteText(std::string_view bytes);
    // The decimal digits, "-" before a negative value, never "+".
    void WriteInt(std::int32_t value);
    // The text of FormatFloat.
    void WriteFloat(float value);
    // The byte as it stands (0x0A as CR LF).
    void WriteChar(char byte);
    // CR LF, then the whole buffer goes to the file and the file is flushed: one
    // write per line. A write the file system refuses fails the stream; what
    // reached the file stays.
    void WriteLineEnd();
    // Writes what is buffered and closes the file; a close that the file system
    // refuses (a failed write-back) fails the stream with its reason, as a failed
    // write does. A second call, or a call on a stream that never opened, does
    // nothing. Never throws.
    void CloseStream();

    StreamState State() const { return state_; }
    // Why the stream failed, in Russian ("нет места на диске", "не является обычным
    // файлом"); empty when it did not or cannot tell. Kept after the close.
    std::string FailureReason() const { return failureReason_; }

private:
    void Flush();
    void Fail();
    std::unique_ptr<ByteSink> sink_;
    std::string buffer_;
    StreamState state_ = StreamState::Failed;
    std::string failureReason_;
};

// The text WriteFloat writes: NaN "nan", infinities "inf", each with "-" when the
// sign bit is set; either zero "0"; otherwise the value widened to double, rounded
// to 6 significant digits (ties to even on the exact value), in printf's "%.6g"
// form, with the full stop as the point whatever the process locale says.
std::string FormatFloat(float value);
