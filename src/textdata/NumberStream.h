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

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum class StreamState { Good, AtEnd, Failed };

class NumberInputStream {
public:
    // Opens an existing file for reading; failed from the start when it cannot.
    explicit NumberInputStream(const std::string& fileName);
    ~NumberInputStream();
    NumberInputStream(const NumberInputStream&) = delete;
    NumberInputStream& operator=(const NumberInputStream&) = delete;

    // Optional sign and decimal digits. Out of the 32-bit range: stores the nearer
    // limit and fails the stream.
    void ReadInt(std::int32_t& target);
    // Optional sign, digits with at most one point (".5", "5."), optional exponent.
    // First 17 significant digits to double, then to single. Beyond double: an
    // infinity. Finite beyond single: throws EOverflow. A comma ends the number.
    void ReadFloat(float& target);
    void CloseStream();

    StreamState State() const { return state_; }

    // For messages about a read that failed: the bytes where the last read looked
    // for its number, from the first byte after the white space to the next white
    // space, at most LastTokenLimit bytes. Empty when that read met the end of the
    // text or found the stream no longer good. Reading never depends on it.
    std::string_view LastToken() const;
    static constexpr std::size_t LastTokenLimit = 40;
    // For the same messages: true when the last read stored its number but stopped
    // inside a token (the next byte is neither white space nor the end of the text),
    // so the rest of it, ".5" of "100.5" read as an integer, is left for the next read.
    bool StoppedInsideToken() const;

private:
    bool SkipWhiteSpace();  // false at the end of the readable text
    int Peek() const;       // -1 at the end of the readable text
    // The start of every read: false (and the stream failed) when there is no
    // number to look for; remembers where the token begins.
    bool BeginRead();
    std::string text_;  // the readable text: up to the first 0x1A, CR LF as LF
    std::size_t pos_ = 0;
    std::size_t tokenStart_ = std::string::npos;
    StreamState state_ = StreamState::Failed;
};

class NumberOutputStream {
public:
    // Creates or empties the file at once; failed from the start when it cannot.
    explicit NumberOutputStream(const std::string& fileName);
    ~NumberOutputStream();
    NumberOutputStream(const NumberOutputStream&) = delete;
    NumberOutputStream& operator=(const NumberOutputStream&) = delete;

    // Bytes as they stand (Windows-1251 text is the caller's business); a '\n'
    // inside the text becomes CR LF like a line end, but only WriteLineEnd and
    // CloseStream hand the buffered text to the file.
    void WriteText(std::string_view bytes);
    void WriteInt(std::int32_t value);
    // General notation, 6 significant digits; "0" for either zero; "nan"/"inf"
    // with "-" by the sign bit.
    void WriteFloat(float value);
    void WriteChar(char byte);
    // CR LF, then everything written so far goes to the file.
    void WriteLineEnd();
    // Writes what is still buffered and closes the file. Idempotent.
    void CloseStream();

    StreamState State() const { return state_; }

private:
    void Flush();
    std::FILE* file_ = nullptr;
    std::string buffer_;
    StreamState state_ = StreamState::Failed;
};

// The text WriteFloat writes for a value (general notation, 6 significant digits).
std::string FormatFloat(float value);
