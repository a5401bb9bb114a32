#include "textdata/NumberStream.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "textdata/Numeric.h"

namespace {

// The end-of-text byte: it and everything after it are never read.
constexpr char EndOfText = '\x1A';

// Significant digits that take part in the conversion; further ones count only
// for the magnitude.
constexpr int SignificantDigits = 17;

// The written exponent is clamped to this magnitude while it is gathered. The
// digit count that shifts it is bounded by the file's size, far below this, so the
// sum of the two still says whether the value lies beyond either end of the range.
constexpr std::int64_t ExponentClamp = std::int64_t{1} << 50;
// The decimal exponent handed to the conversion: far beyond the range of double in
// either direction, so a value clamped to it is already an infinity or zero.
constexpr std::int64_t ConversionClamp = 1'000'000;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(int c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

std::int64_t Clamp(std::int64_t value, std::int64_t limit) {
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return value;
}

// The whole file as the streams see it: cut at the end-of-text byte, CR LF as LF.
// A lone CR is kept; it is white space to the number grammar anyway.
bool LoadText(const std::string& fileName, std::string& text) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return false;
    std::string raw;
    char chunk[16384];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) raw.append(chunk, count);
    // A directory opens on POSIX systems but fails on the first read.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) return false;

    const std::size_t end = raw.find(EndOfText);
    if (end != std::string::npos) raw.resize(end);
    text.clear();
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text += raw[i];
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// NumberInputStream

// The file is read whole at the opening: the files are small, and a sibling
// calculator rewriting the file meanwhile then cannot hand us half of each state.
NumberInputStream::NumberInputStream(const std::string& fileName) {
    if (LoadText(fileName, text_)) state_ = StreamState::Good;
}

NumberInputStream::~NumberInputStream() = default;

void NumberInputStream::CloseStream() {
    // Nothing is held open; dropping the text makes every later read fail.
    text_.clear();
    text_.shrink_to_fit();
    pos_ = 0;
}

int NumberInputStream::Peek() const {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
}

bool NumberInputStream::SkipWhiteSpace() {
    while (IsWhiteSpace(Peek())) ++pos_;
    return Peek() != -1;
}

bool NumberInputStream::BeginRead() {
    tokenStart_ = std::string::npos;
    if (state_ != StreamState::Good || !SkipWhiteSpace()) {
        state_ = StreamState::Failed;
        return false;
    }
    tokenStart_ = pos_;
    return true;
}

std::string_view NumberInputStream::LastToken() const {
    if (tokenStart_ >= text_.size()) return {};
    std::size_t end = tokenStart_;
    while (end < text_.size() && end - tokenStart_ < LastTokenLimit &&
           !IsWhiteSpace(static_cast<unsigned char>(text_[end]))) {
        ++end;
    }
    return std::string_view(text_).substr(tokenStart_, end - tokenStart_);
}

bool NumberInputStream::StoppedInsideToken() const {
    return state_ != StreamState::Failed && Peek() != -1 && !IsWhiteSpace(Peek());
}

// Contract: on a good stream, skips white space and takes "[+-]digits". A
// complete number in range is stored; out of range the nearer 32-bit limit is
// stored and the stream fails. No number (end of text, a sign alone, any other
// byte) fails the stream and leaves the target as it was; bytes taken stay taken.
// The stream is at end when the text ends right after a stored number.
void NumberInputStream::ReadInt(std::int32_t& target) {
    if (!BeginRead()) return;
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') {
        negative = Peek() == '-';
        ++pos_;
    }
    if (!IsDigit(Peek())) {
        state_ = StreamState::Failed;
        return;
    }
    // The magnitude stops growing once it is past every limit.
    constexpr std::int64_t cap = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    while (IsDigit(Peek())) {
        if (magnitude < cap) magnitude = magnitude * 10 + (Peek() - '0');
        ++pos_;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (value < lowest || value > highest) {
        target = static_cast<std::int32_t>(value < lowest ? lowest : highest);
        state_ = StreamState::Failed;
        return;
    }
    target = static_cast<std::int32_t>(value);
    if (Peek() == -1) state_ = StreamState::AtEnd;
}

// Contract: on a good stream, skips white space and takes
// "[+-] digits with at most one point, at least one digit [(e|E)[+-]digits]".
// The exponent marker is taken only after a digit and must then be followed by
// digits. The value is the first 17 significant digits, correctly rounded to
// double, then rounded to float. Beyond the double range it is an infinity of its
// sign; a finite double that rounds beyond the float range throws EOverflow (the
// target keeps its value, the bytes stay taken); tiny values become subnormals or
// zero. Failures and the at-end state are as for ReadInt.
void NumberInputStream::ReadFloat(float& target) {
    if (!BeginRead()) return;
    std::string digits;  // up to 17 significant digits, as text
    if (Peek() == '+' || Peek() == '-') {
        if (Peek() == '-') digits += '-';
        ++pos_;
    }
    bool anyDigit = false;
    bool point = false;
    int significant = 0;
    std::int64_t scale = 0;  // power of ten that the gathered digits still need
    for (;;) {
        const int c = Peek();
        if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0' || significant > 0) {
                if (significant < SignificantDigits) {
                    digits += static_cast<char>(c);
                    ++significant;
                    if (point) --scale;
                } else if (!point) {
                    ++scale;
                }
            } else if (point) {
                --scale;  // a leading zero after the point
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++pos_;
    }
    if (!anyDigit) {
        state_ = StreamState::Failed;
        return;
    }
    std::int64_t exponent = 0;
    if (Peek() == 'e' || Peek() == 'E') {
        ++pos_;
        bool negativeExponent = false;
        if (Peek() == '+' || Peek() == '-') {
            negativeExponent = Peek() == '-';
            ++pos_;
        }
        if (!IsDigit(Peek())) {
            state_ = StreamState::Failed;
            return;
        }
        while (IsDigit(Peek())) {
            exponent = Clamp(exponent * 10 + (Peek() - '0'), ExponentClamp);
            ++pos_;
        }
        if (negativeExponent) exponent = -exponent;
    }

    double value = 0;
    if (significant == 0) {
        value = digits == "-" ? -0.0 : 0.0;
    } else {
        // Digits and an exponent only: no decimal point, so the C locale's
        // separator cannot matter.
        digits += 'e';
        digits += std::to_string(Clamp(scale + exponent, ConversionClamp));
        value = std::strtod(digits.c_str(), nullptr);
    }
    target = StoreSingle(value);  // may throw EOverflow; target then unchanged
    if (Peek() == -1) state_ = StreamState::AtEnd;
}

// ---------------------------------------------------------------------------
// NumberOutputStream

// "wb": the file is created or cut to zero at once, and the line end translation
// is ours, the same on every system.
NumberOutputStream::NumberOutputStream(const std::string& fileName) {
    file_ = std::fopen(fileName.c_str(), "wb");
    if (file_) state_ = StreamState::Good;
}

NumberOutputStream::~NumberOutputStream() { CloseStream(); }

// Contract: appends the bytes to the buffer, each 0x0A as CR LF. Nothing reaches
// the file before the next line end or the close. Does nothing on a failed or
// closed stream.
void NumberOutputStream::WriteText(std::string_view bytes) {
    if (state_ != StreamState::Good || !file_) return;
    for (char byte : bytes) {
        if (byte == '\n') buffer_ += '\r';
        buffer_ += byte;
    }
}

// Contract: the decimal digits, "-" before a negative value, never "+".
void NumberOutputStream::WriteInt(std::int32_t value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    WriteText(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// Contract: the text of FormatFloat.
void NumberOutputStream::WriteFloat(float value) { WriteText(FormatFloat(value)); }

// Contract: the byte as it stands (0x0A as CR LF).
void NumberOutputStream::WriteChar(char byte) { WriteText(std::string_view(&byte, 1)); }

// Contract: CR LF, then the whole buffer goes to the file and the file is flushed.
// A write the file system refuses fails the stream; what reached the file stays.
void NumberOutputStream::WriteLineEnd() {
    if (state_ != StreamState::Good || !file_) return;
    buffer_ += "\r\n";
    Flush();
}

// Contract: writes what is buffered and closes the file; a second call, or a call
// on a stream that never opened, does nothing. Never throws.
void NumberOutputStream::CloseStream() {
    if (!file_) return;
    if (state_ == StreamState::Good) Flush();
    std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
}

void NumberOutputStream::Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        state_ = StreamState::Failed;
    }
    if (std::fflush(file_) != 0) state_ = StreamState::Failed;
    buffer_.clear();
}

// Contract: NaN "nan", infinities "inf", each with "-" when the sign bit is set;
// either zero "0"; otherwise printf's "%.6g" of the value widened to double (the
// exact value rounded to 6 significant digits, ties to even), with the full stop
// as the point whatever the process locale says.
std::string FormatFloat(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return std::signbit(value) ? "-inf" : "inf";
    if (value == 0) return "0";
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    return std::string(text, result.ptr);
}
