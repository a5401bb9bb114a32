#include "textdata/NumberStream.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "textdata/Numeric.h"

namespace {

// The end-of-text byte: it and everything after it are never read.
constexpr char EndOfText = '\x1A';

// The stream's buffer: large enough that a read system call is rare, small enough
// that a stream costs the same whatever the size of its file.
constexpr std::size_t BufferSize = 64 * 1024;

// The token quoted in messages is looked for ahead of the read position; it must
// fit in the buffer beside nothing else.
static_assert(BufferSize > NumberInputStream::LastTokenLimit);

// Significant digits that take part in the conversion; further ones count only
// for the magnitude.
constexpr int SignificantDigits = 17;

// The written exponent is clamped to this magnitude while it is gathered. The
// digit count that shifts it is bounded by what a file can hold, far below this,
// so the sum of the two still says whether the value lies beyond either end of the
// range.
constexpr std::int64_t ExponentClamp = std::int64_t{1} << 50;
// The decimal exponent handed to the conversion: far beyond the range of double in
// either direction, so a value clamped to it is already an infinity or zero.
constexpr std::int64_t ConversionClamp = 1'000'000;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Powers of ten a double holds exactly, and the largest integer it holds exactly
// with every integer below it: a product or quotient of two such values is rounded
// once, so it is the correctly rounded value of the decimal they stand for.
// Such a value never leaves the single range.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPowerOfTen = 22;
constexpr std::uint64_t MaxExactInteger = std::uint64_t{1} << 53;
static_assert(static_cast<double>(MaxExactInteger) * ExactPowersOfTen[MaxExactPowerOfTen] < FLT_MAX);
// Exponent digits the quick reading takes; a longer exponent goes the general way.
constexpr std::size_t QuickExponentDigits = 4;

bool IsWhiteSpace(int c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

std::int64_t Clamp(std::int64_t value, std::int64_t limit) {
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return value;
}

// "[-]d...de<exponent>" with 1 to 17 significant digits, correctly rounded to double.
// from_chars leaves its target alone when the value is beyond the double range; the
// order of magnitude then tells an infinity from a zero.
double ConvertDigits(const char* text, std::size_t length, bool negative, std::int64_t order) {
    double value = 0;
    const auto [end, error] = std::from_chars(text, text + length, value, std::chars_format::scientific);
    if (error == std::errc::result_out_of_range) {
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// NumberInputStream

NumberInputStream::NumberInputStream(const std::filesystem::path& fileName)
    : NumberInputStream(std::make_unique<FileSource>(fileName)) {}

NumberInputStream::NumberInputStream(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(std::make_unique<char[]>(BufferSize)) {
    // The first piece is read at once, so a file that cannot be read (a directory)
    // fails the stream from the start, like one that does not open.
    if (!source_->Failed()) {
        state_ = StreamState::Good;
        Refill();
    }
    if (source_->Failed()) {
        state_ = StreamState::Failed;
        openFailureReason_ = source_->FailureReason();
    }
}

NumberInputStream::~NumberInputStream() = default;

// The state stays as it was; with the source gone, every later read fails.
void NumberInputStream::CloseStream() {
    source_.reset();
    pos_ = end_ = 0;
    sourceDone_ = true;
    tokenKnown_ = false;
}

bool NumberInputStream::Refill() {
    if (sourceDone_ || !source_) return false;
    // The bytes of the token read last that the move below would drop, kept for
    // LastToken as far as it quotes.
    if (tokenKnown_ && tokenStart_ < pos_) {
        const std::size_t count = std::min(pos_ - tokenStart_, LastTokenLimit - tokenSavedLength_);
        std::memcpy(tokenSaved_ + tokenSavedLength_, buffer_.get() + tokenStart_, count);
        tokenSavedLength_ += count;
        tokenStart_ = pos_;
    }
    // The bytes not taken yet move to the front.
    const std::size_t kept = end_ - pos_;
    std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
    if (tokenKnown_) tokenStart_ -= pos_;
    pos_ = 0;
    end_ = kept;
    // One read system call at a time; a caller that needs more asks again.
    const std::size_t count = source_->Read(buffer_.get() + end_, BufferSize - end_);
    if (count == 0) {
        sourceDone_ = true;
    } else if (const void* endOfText = std::memchr(buffer_.get() + end_, EndOfText, count)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(endOfText) - buffer_.get());
        sourceDone_ = true;
    } else {
        end_ += count;
    }
    return end_ > kept;
}

int NumberInputStream::PeekAfterRefill() {
    while (pos_ >= end_) {
        if (!Refill()) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_]);
}

bool NumberInputStream::SkipWhiteSpace() {
    for (;;) {
        const char* const bytes = buffer_.get();
        while (pos_ < end_ && IsWhiteSpace(static_cast<unsigned char>(bytes[pos_]))) ++pos_;
        if (pos_ < end_) return true;
        if (PeekAfterRefill() == -1) return false;
    }
}

bool NumberInputStream::Fail() {
    state_ = StreamState::Failed;
    return false;
}

bool NumberInputStream::BeginRead() {
    tokenKnown_ = false;
    if (state_ != StreamState::Good || !SkipWhiteSpace()) return Fail();
    tokenKnown_ = true;
    tokenStart_ = pos_;
    tokenSavedLength_ = 0;
    return true;
}

std::string NumberInputStream::LastToken() {
    if (!tokenKnown_) return {};
    // A refill keeps the token (saved part and buffer) whole, so after one the
    // token is simply gathered again.
    for (;;) {
        std::string token(tokenSaved_, tokenSavedLength_);
        std::size_t at = tokenStart_;
        while (token.size() < LastTokenLimit && at < end_ &&
               !IsWhiteSpace(static_cast<unsigned char>(buffer_[at])))
            token += buffer_[at++];
        if (token.size() == LastTokenLimit || at < end_ || !Refill()) return token;
    }
}

bool NumberInputStream::StoppedInsideToken() {
    if (state_ == StreamState::Failed) return false;
    const int next = Peek();
    return next != -1 && !IsWhiteSpace(next);
}

bool NumberInputStream::ReadInt(std::int32_t& target) {
    if (!BeginRead()) return false;
    bool negative = false;
    int c = Peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++pos_;
        c = Peek();
    }
    if (!IsDigit(c)) return Fail();
    // The magnitude stops growing once it is past every limit.
    constexpr std::int64_t Cap = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    do {
        if (magnitude < Cap) magnitude = magnitude * 10 + (c - '0');
        ++pos_;
        c = Peek();
    } while (IsDigit(c));
    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr std::int64_t Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t Highest = std::numeric_limits<std::int32_t>::max();
    if (value < Lowest || value > Highest) {
        target = static_cast<std::int32_t>(value < Lowest ? Lowest : Highest);
        Fail();
        return true;
    }
    target = static_cast<std::int32_t>(value);
    if (c == -1) state_ = StreamState::AtEnd;
    return true;
}

// The common token read straight from the buffer: it lies there whole, followed by
// a byte that cannot continue it, it has at most 17 significant digits and at most
// QuickExponentDigits exponent digits, and its digits and power of ten are exact
// doubles, so one multiplication or division gives the correctly rounded value
// the general reading gives. Anything else (including every token the general
// reading fails) is left untouched for it.
bool NumberInputStream::ReadQuickFloat(float& target) {
    const char* const bytes = buffer_.get();
    const std::size_t end = end_;
    std::size_t at = pos_;
    const auto digitAt = [bytes, end](std::size_t i) { return i < end && IsDigit(bytes[i]); };
    bool negative = false;
    if (at < end && (bytes[at] == '+' || bytes[at] == '-')) {
        negative = bytes[at] == '-';
        ++at;
    }
    // Leading zeros, then the significant digits before and after the point;
    // zeros right after the point while no digit was significant only scale.
    const std::size_t mantissaStart = at;
    while (at < end && bytes[at] == '0') ++at;
    std::uint64_t digits = 0;
    std::size_t significant = 0;
    for (; digitAt(at); ++at, ++significant)
        digits = digits * 10 + static_cast<std::uint64_t>(bytes[at] - '0');
    std::size_t mantissaLength = at - mantissaStart;  // digits, and the point below
    std::int64_t scale = 0;                           // power of ten the digits still need
    if (at < end && bytes[at] == '.') {
        ++at;
        if (significant == 0) {
            const std::size_t zeros = at;
            while (at < end && bytes[at] == '0') ++at;
            scale -= static_cast<std::int64_t>(at - zeros);
        }
        const std::size_t fraction = at;
        for (; digitAt(at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(bytes[at] - '0');
        significant += at - fraction;
        scale -= static_cast<std::int64_t>(at - fraction);
        mantissaLength = at - mantissaStart - 1;
    }
    // No digit at all, more significant digits than take part, or no byte after the
    // token in the buffer: the general reading decides.
    if (mantissaLength == 0 || significant > SignificantDigits || at == end) return false;
    if (bytes[at] == 'e' || bytes[at] == 'E') {
        std::size_t e = at + 1;
        bool negativeExponent = false;
        if (e < end && (bytes[e] == '+' || bytes[e] == '-')) {
            negativeExponent = bytes[e] == '-';
            ++e;
        }
        const std::size_t exponentStart = e;
        int exponent = 0;
        for (; digitAt(e); ++e) {
            if (e - exponentStart == QuickExponentDigits) return false;
            exponent = exponent * 10 + (bytes[e] - '0');
        }
        if (e == exponentStart || e == end) return false;
        scale += negativeExponent ? -exponent : exponent;
        at = e;
    }
    double value = negative ? -0.0 : 0.0;
    if (digits != 0) {
        if (digits > MaxExactInteger || scale < -MaxExactPowerOfTen || scale > MaxExactPowerOfTen)
            return false;
        value = static_cast<double>(digits);
        value = scale < 0 ? value / ExactPowersOfTen[-scale] : value * ExactPowersOfTen[scale];
        if (negative) value = -value;
    }
    pos_ = at;
    // At most 2^53 x 10^22, about 9e37: inside the single range, where rounding to
    // single is StoreSingle's and cannot fault.
    target = static_cast<float>(value);
    return true;
}

bool NumberInputStream::ReadFloat(float& target) {
    if (!BeginRead()) return false;
    if (ReadQuickFloat(target)) return true;
    // "[-]" + up to 17 digits + "e" + the clamped exponent: no allocation per token.
    char text[1 + SignificantDigits + 1 + 24];
    std::size_t length = 0;
    bool negative = false;
    int c = Peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        if (negative) text[length++] = '-';
        ++pos_;
        c = Peek();
    }
    bool anyDigit = false;
    bool point = false;
    int significant = 0;
    std::int64_t scale = 0;  // power of ten that the gathered digits still need
    for (;; ++pos_, c = Peek()) {
        if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0' || significant > 0) {
                if (significant < SignificantDigits) {
                    text[length++] = static_cast<char>(c);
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
    }
    if (!anyDigit) return Fail();
    std::int64_t exponent = 0;
    if (c == 'e' || c == 'E') {
        ++pos_;
        c = Peek();
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            ++pos_;
            c = Peek();
        }
        if (!IsDigit(c)) return Fail();
        do {
            exponent = Clamp(exponent * 10 + (c - '0'), ExponentClamp);
            ++pos_;
            c = Peek();
        } while (IsDigit(c));
        if (negativeExponent) exponent = -exponent;
    }

    double value = negative ? -0.0 : 0.0;
    if (significant > 0) {
        const std::int64_t written = Clamp(scale + exponent, ConversionClamp);
        text[length++] = 'e';
        length =
            static_cast<std::size_t>(std::to_chars(text + length, text + sizeof text, written).ptr - text);
        value = ConvertDigits(text, length, negative, written + significant - 1);
    }
    target = StoreSingle(value);  // may throw EOverflow; target then unchanged
    if (c == -1) state_ = StreamState::AtEnd;
    return true;
}

// ---------------------------------------------------------------------------
// NumberOutputStream

// The file is created or cut to zero at once, and the line end translation is ours,
// the same on every system.
NumberOutputStream::NumberOutputStream(const std::filesystem::path& fileName)
    : NumberOutputStream(std::make_unique<FileSink>(fileName)) {}

NumberOutputStream::NumberOutputStream(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {
    if (sink_->Failed()) {
        failureReason_ = sink_->FailureReason();
        sink_.reset();
        return;
    }
    state_ = StreamState::Good;
}

NumberOutputStream::~NumberOutputStream() { CloseStream(); }

// The line is built in the buffer a run of bytes at a time; only a line feed
// inside the text needs its carriage return put before it.
void NumberOutputStream::WriteText(std::string_view bytes) {
    if (state_ != StreamState::Good || !sink_) return;
    for (;;) {
        const void* lineFeed = std::memchr(bytes.data(), '\n', bytes.size());
        if (lineFeed == nullptr) {
            buffer_.append(bytes);
            return;
        }
        const auto before = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes.data());
        buffer_.append(bytes.data(), before);
        buffer_.append("\r\n", 2);
        bytes.remove_prefix(before + 1);
    }
}

void NumberOutputStream::WriteInt(std::int32_t value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    WriteText(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void NumberOutputStream::WriteFloat(float value) { WriteText(FormatFloat(value)); }

void NumberOutputStream::WriteChar(char byte) { WriteText(std::string_view(&byte, 1)); }

void NumberOutputStream::WriteLineEnd() {
    if (state_ != StreamState::Good || !sink_) return;
    buffer_ += "\r\n";
    Flush();
}

void NumberOutputStream::CloseStream() {
    if (!sink_) return;
    if (state_ == StreamState::Good) Flush();
    // A failed write-back is reported at the close: the file then lacks what the
    // stream wrote, as after a failed write.
    if (state_ == StreamState::Good && !sink_->Close()) Fail();
    sink_.reset();
    buffer_.clear();
}

// One write per line: the sink hands it to the file system at once.
void NumberOutputStream::Flush() {
    if (!buffer_.empty() && !sink_->Write(buffer_.data(), buffer_.size())) Fail();
    buffer_.clear();
}

void NumberOutputStream::Fail() {
    state_ = StreamState::Failed;
    failureReason_ = sink_ ? sink_->FailureReason() : std::string();
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return std::signbit(value) ? "-inf" : "inf";
    if (value == 0) return "0";
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    return std::string(text, result.ptr);
}
