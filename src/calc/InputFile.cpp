#include "calc/InputFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/Errors.h"
#include "textdata/ByteSource.h"
#include "textdata/Cp1251.h"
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
// the text, as it ends it for them. A ";" starts a comment that runs to the line
// end. Lines end at LF, CR LF or a lone CR, and are counted from 1.
class Tokens {
public:
    Tokens(std::unique_ptr<ByteSource> source, std::string_view fileName)
        : source_(std::move(source)), fileName_(fileName) {}

    struct Token {
        bool Found = false;
        int Line = 0;
        std::string Bytes;  // at most KeptTokenLimit bytes
        bool Cut = false;   // longer than KeptTokenLimit
        std::string Quoted() const {
            return QuotedToken(Bytes.substr(0, QuotedTokenLimit), Cut || Bytes.size() > QuotedTokenLimit);
        }
    };

    // A line that holds only a comment, with the first word of the comment (letters,
    // digits and "_"): a template's comment begins with the field's name.
    struct CommentLine {
        int Line = 0;
        std::string FirstWord;
    };

    // The next token; the comment-only lines passed on the way to it are in
    // CommentLines() until the next call.
    Token Next() {
        commentLines_.clear();
        Token token;
        int byte = Peek();
        for (;;) {
            while (byte >= 0 && IsWhiteSpace(byte)) {
                Advance();
                byte = Peek();
            }
            if (byte != ';') break;
            SkipComment();
            byte = Peek();
        }
        if (byte < 0) return token;
        token.Found = true;
        token.Line = line_;
        tokenOnLine_ = true;
        while (byte >= 0 && !IsWhiteSpace(byte) && byte != ';') {
            if (token.Bytes.size() < KeptTokenLimit)
                token.Bytes += static_cast<char>(byte);
            else
                token.Cut = true;
            Advance();
            byte = Peek();
        }
        return token;
    }

    const std::vector<CommentLine>& CommentLines() const { return commentLines_; }

private:
    static bool IsWhiteSpace(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }
    static bool IsLineEnd(int byte) { return byte == '\n' || byte == '\r'; }
    static bool IsWordByte(int byte) {
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
               byte == '_';
    }

    // From the ";" to the line end, which is left for Advance to count.
    void SkipComment() {
        const bool alone = !tokenOnLine_;
        CommentLine comment{line_, {}};
        Advance();  // the ';'
        int byte = Peek();
        while (byte == ' ' || byte == '\t') {
            Advance();
            byte = Peek();
        }
        while (IsWordByte(byte)) {
            if (comment.FirstWord.size() < QuotedTokenLimit) comment.FirstWord += static_cast<char>(byte);
            Advance();
            byte = Peek();
        }
        while (byte >= 0 && !IsLineEnd(byte)) {
            Advance();
            byte = Peek();
        }
        if (alone) commentLines_.push_back(std::move(comment));
    }

    void Advance() {
        const char byte = buffer_[position_++];
        if (byte == '\n' || (byte == '\r' && Peek() != '\n')) {
            ++line_;
            tokenOnLine_ = false;
        }
    }

    int Peek() {
        if (position_ == end_ && !Refill()) return -1;
        const auto byte = static_cast<unsigned char>(buffer_[position_]);
        if (byte == 0x1A) {
            done_ = true;
            return -1;
        }
        return byte;
    }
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
    int line_ = 1;
    bool tokenOnLine_ = false;
    std::vector<CommentLine> commentLines_;
    char buffer_[ReadChunkBytes];
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool done_ = false;
};

std::string Prefix(const InputFileLayout& layout) { return FilePrefix(layout.FileName); }

// «Файл "<name>", строка <n>»: where a user finds the value in an editor.
std::string Prefix(const InputFileLayout& layout, int line) {
    return FilePrefix(layout.FileName) + ", строка " + std::to_string(line);
}

[[noreturn]] void ThrowNotRead(const InputFileLayout& layout, const FieldLayout& field,
                               const Tokens::Token& token, std::string_view expected) {
    std::string found = "файл кончился";
    if (token.Found) found = "записано " + token.Quoted();
    std::string message = (token.Found ? Prefix(layout, token.Line) : Prefix(layout)) + ": " +
                          FieldText(field) + " не прочитано: " + found + ", а ожидалось " +
                          std::string(expected);
    // The decimal comma is the one mistake a Russian user makes most.
    if (token.Bytes.find(',') != std::string::npos) message += " (дробная часть отделяется точкой)";
    throw Exception(message);
}

[[noreturn]] void ThrowRange(const InputFileLayout& layout, const FieldLayout& field, int line,
                             const std::string& value) {
    throw Exception(Prefix(layout, line) + ": " + FieldText(field) + " = " + value + ", допустимо " +
                    std::string(field.Allowed));
}

// A line that holds only the comment of this field, or of a later one, stands
// where this field's value should: the value was left out, and reading on would
// give every later field its neighbour's value.
void CheckNoCommentInPlaceOfTheValue(const Tokens& tokens, const InputFileLayout& layout,
                                     std::size_t fieldIndex) {
    const FieldLayout& field = layout.Fields[fieldIndex];
    for (const Tokens::CommentLine& comment : tokens.CommentLines()) {
        for (std::size_t later = fieldIndex; later < layout.Fields.size(); ++later) {
            if (comment.FirstWord != layout.Fields[later].Name) continue;
            throw Exception(Prefix(layout, comment.Line) + ": " + FieldText(field) +
                            " не прочитано: в строке только комментарий, а ожидалось " +
                            std::string(field.Expected));
        }
    }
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

double ReadField(Tokens& tokens, const InputFileLayout& layout, std::size_t fieldIndex) {
    const FieldLayout& field = layout.Fields[fieldIndex];
    const Tokens::Token token = tokens.Next();
    CheckNoCommentInPlaceOfTheValue(tokens, layout, fieldIndex);
    if (!token.Found) ThrowNotRead(layout, field, token, field.Expected);
    if (field.Kind == FieldKind::Integer) {
        std::int32_t value = 0;
        if (token.Cut || !ReadWholeInt(token.Bytes, value))
            ThrowNotRead(layout, field, token, field.Expected);
        if (!field.Accepts(value)) ThrowRange(layout, field, token.Line, std::to_string(value));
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
        ThrowNotRead(layout, field, token, beyondSingle);
    }
    if (!whole) ThrowNotRead(layout, field, token, field.Expected);
    if (std::isinf(value)) ThrowNotRead(layout, field, token, beyondSingle);
    if (!field.Accepts(value)) ThrowRange(layout, field, token.Line, FormatFloat(value));
    return static_cast<double>(value);
}

}  // namespace

std::string FieldText(const FieldLayout& field) {
    return "поле " + std::string(field.Name) + " (" + std::string(field.Description) + ")";
}

std::vector<double> ReadInputFile(Workspace& workspace, const InputFileLayout& layout) {
    std::unique_ptr<ByteSource> source = workspace.OpenInput(layout.FileName);
    if (source->Failed()) {
        std::string message = Prefix(layout) + " не открывается для чтения";
        const std::string reason = source->FailureReason();
        if (!reason.empty()) message += ": " + reason;
        throw Exception(message);
    }
    Tokens tokens(std::move(source), layout.FileName);
    std::vector<double> values;
    values.reserve(layout.Fields.size());
    for (std::size_t i = 0; i < layout.Fields.size(); ++i) values.push_back(ReadField(tokens, layout, i));
    return values;
}

std::string InputFileTemplate(const InputFileLayout& layout, std::string_view titleUtf8) {
    std::size_t valueWidth = 7;
    for (const FieldLayout& field : layout.Fields) valueWidth = std::max(valueWidth, field.Example.size());
    std::string text = "; " + std::string(titleUtf8) + "\r\n";
    text += "; значение ; поле: что это, единица; что допустимо\r\n";
    for (const FieldLayout& field : layout.Fields) {
        std::string line(field.Example);
        line.append(valueWidth - field.Example.size() + 1, ' ');
        line += "; " + std::string(field.Name) + ": " + std::string(field.Description) + "; " +
                std::string(field.Expected);
        text += line + "\r\n";
    }
    return Utf8ToCp1251(text);
}
