#include "calc/InputFile.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/Errors.h"
#include "textdata/ByteSource.h"
#include "textdata/DoubleFormat.h"
#include "textdata/FieldMessages.h"
#include "textdata/NumberStream.h"
#include "textdata/Workspace.h"

namespace {

// The longest token a message quotes; longer ones are cut with "...".
constexpr std::size_t QuotedTokenLimit = NumberInputStream::LastTokenLimit;
// The longest token read as a number ("0.000…01" may be long and still a number);
// a longer one is no value of any field.
constexpr std::size_t KeptTokenLimit = 4096;
constexpr std::size_t ReadChunkBytes = 4096;

// The file's tokens, one at a time, through a buffer of fixed size: a file of any
// size costs the same, and nothing after the last token wanted is read. White space
// is what the number streams skip (0x09 to 0x0D and the blank); the byte 0x1A ends
// the text, as it ends it for them.
class Tokens {
public:
    Tokens(std::unique_ptr<ByteSource> source, std::string_view fileName)
        : source_(std::move(source)), fileName_(fileName) {}

    struct Token {
        bool Found = false;
        std::string Bytes;  // at most KeptTokenLimit bytes
        bool Cut = false;   // longer than KeptTokenLimit
        std::string Quoted() const {
            return QuotedToken(Bytes.substr(0, QuotedTokenLimit), Cut || Bytes.size() > QuotedTokenLimit);
        }
    };

    Token Next() {
        Token token;
        int byte = Peek();
        while (byte >= 0 && IsWhiteSpace(byte)) {
            Take();
            byte = Peek();
        }
        if (byte < 0) return token;
        token.Found = true;
        while (byte >= 0 && !IsWhiteSpace(byte)) {
            if (token.Bytes.size() < KeptTokenLimit)
                token.Bytes += static_cast<char>(byte);
            else
                token.Cut = true;
            Take();
            byte = Peek();
        }
        return token;
    }

private:
    static bool IsWhiteSpace(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }
    int Peek() {
        if (position_ == end_ && !Refill()) return -1;
        const auto byte = static_cast<unsigned char>(buffer_[position_]);
        if (byte == 0x1A) {
            done_ = true;
            return -1;
        }
        return byte;
    }
    void Take() { ++position_; }
    bool Refill() {
        if (done_) return false;
        position_ = 0;
        end_ = source_->Read(buffer_, sizeof buffer_);
        if (end_ == 0) {
            done_ = true;
            // A read error is no end of the file: the values after it are unknown.
            if (source_->Failed()) {
                std::string message = FilePrefix(fileName_) + " не читается";
                const std::string reason = source_->FailureReason();
                if (!reason.empty()) message += ": " + reason;
                throw Exception(message);
            }
        }
        return end_ > 0;
    }

    std::unique_ptr<ByteSource> source_;
    std::string_view fileName_;
    char buffer_[ReadChunkBytes];
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool done_ = false;
};

std::string Prefix(const InputFileSpec& spec) { return FilePrefix(spec.FileName); }

[[noreturn]] void ThrowNotRead(const InputFileSpec& spec, const FieldSpec& field, const Tokens::Token& token,
                               std::string_view expected) {
    std::string found = "файл кончился";
    if (token.Found) found = "записано " + token.Quoted();
    std::string message = Prefix(spec) + ": " + FieldText(field) + " не прочитано: " + found +
                          ", а ожидалось " + std::string(expected);
    // The decimal comma is the one mistake a Russian user makes most.
    if (token.Bytes.find(',') != std::string::npos) message += " (дробная часть отделяется точкой)";
    throw Exception(message);
}

[[noreturn]] void ThrowRange(const InputFileSpec& spec, const FieldSpec& field, const std::string& value) {
    throw Exception(Prefix(spec) + ": " + FieldText(field) + " = " + value + ", допустимо " +
                    std::string(field.Allowed));
}

// A token's number, read by the suite's own reader: true only when the whole token
// is the number (the stream ends right after it).
bool ReadWholeInt(const std::string& token, std::int32_t& value) {
    NumberInputStream stream(BytesSource(token));
    return stream.ReadInt(value) && stream.State() == StreamState::AtEnd;
}

// As ReadWholeInt; EOverflow for a finite number beyond the single range.
bool ReadWholeFloat(const std::string& token, float& value) {
    NumberInputStream stream(BytesSource(token));
    return stream.ReadFloat(value) && stream.State() == StreamState::AtEnd;
}

double ReadField(Tokens& tokens, const InputFileSpec& spec, const FieldSpec& field) {
    const Tokens::Token token = tokens.Next();
    if (!token.Found) ThrowNotRead(spec, field, token, field.Expected);
    if (field.Kind == FieldKind::Integer) {
        std::int32_t value = 0;
        if (token.Cut || !ReadWholeInt(token.Bytes, value)) ThrowNotRead(spec, field, token, field.Expected);
        if (!field.Accepts(value)) ThrowRange(spec, field, std::to_string(value));
        return value;
    }
    // The single range is the suite's: a value beyond it is no number to any reader.
    const std::string beyondSingle =
        std::string(field.Expected) + " и не больше " + FormatDouble(std::numeric_limits<float>::max());
    float value = 0;
    bool whole = false;
    try {
        whole = !token.Cut && ReadWholeFloat(token.Bytes, value);
    } catch (const EOverflow&) {
        ThrowNotRead(spec, field, token, beyondSingle);
    }
    if (!whole) ThrowNotRead(spec, field, token, field.Expected);
    if (std::isinf(value)) ThrowNotRead(spec, field, token, beyondSingle);
    if (!field.Accepts(value)) ThrowRange(spec, field, FormatFloat(value));
    return static_cast<double>(value);
}

}  // namespace

std::string FieldText(const FieldSpec& field) {
    return "поле " + std::string(field.Name) + " (" + std::string(field.Description) + ")";
}

std::vector<double> ReadInputFile(Workspace& workspace, const InputFileSpec& spec) {
    std::unique_ptr<ByteSource> source = workspace.OpenInput(spec.FileName);
    if (source->Failed()) {
        std::string message = Prefix(spec) + " не открывается для чтения";
        const std::string reason = source->FailureReason();
        if (!reason.empty()) message += ": " + reason;
        throw Exception(message);
    }
    Tokens tokens(std::move(source), spec.FileName);
    std::vector<double> values;
    values.reserve(spec.Fields.size());
    for (const FieldSpec& field : spec.Fields) values.push_back(ReadField(tokens, spec, field));
    return values;
}
