#include "core/services/sync_answer.h"

#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <vector>

namespace kesto {
namespace {

// Iterative, so that deep nesting in a hostile answer cannot exhaust the stack; UTF-8 is
// checked as Qt's own parser does.
constexpr unsigned kScanFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
// The pass over a list reads what the scan already checked, encoding included.
constexpr unsigned kRowFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

// A read-only stream over [start, end). Unlike rapidjson's own string stream it is never
// copied into the parser's locals, so its position is right inside every callback. Past the
// end it gives NUL and stays put: the UTF-8 validator takes every byte a lead byte announces
// before it looks at any of them, and the body's own NUL terminator is not the end of the
// bytes it may read.
struct Stream {
    using Ch = char;
    Stream(const char* start, const char* end) : src(start), head(start), end(end) {}
    Ch Peek() const { return src < end ? *src : '\0'; }
    Ch Take() { return src < end ? *src++ : '\0'; }
    size_t Tell() const { return size_t(src - head); }
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }
    bool atEnd() const { return src == end; }
    const char* src;
    const char* head;
    const char* end;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The start of the value that follows a member's key, which ends at `from`.
qsizetype valueStart(const QByteArray& body, qsizetype from) {
    while (from < body.size() && (isSpace(body[from]) || body[from] == ':')) ++from;
    return from;
}

// The end of a container whose closing character the reader took, or is about to take.
qsizetype containerEnd(const QByteArray& body, qsizetype at, char close) {
    if (at > 0 && body[at - 1] == close) return at;
    while (at < body.size() && isSpace(body[at])) ++at;
    return at < body.size() && body[at] == close ? at + 1 : at;
}

}  // namespace

// The validating pass: records where the members of the answer, of "data" and of "data.pull"
// lie.
struct AnswerScanner : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AnswerScanner> {
    struct Frame {
        bool object = false;
        QHash<QByteArray, JsonSpan>* members = nullptr;  // where this object's members go
        QByteArray key;
        qsizetype keyEnd = 0;
        qsizetype begin = 0;
    };

    AnswerScanner(SyncAnswer& answer, Stream& stream) : a(answer), is(stream) {}

    qsizetype here() const { return qsizetype(is.Tell()); }

    // A value starts in the innermost container (or at the root).
    qsizetype begin() const {
        if (frames.empty()) return valueStart(a.m_body, 0);
        const Frame& f = frames.back();
        return f.object ? valueStart(a.m_body, f.keyEnd) : -1;
    }
    void finished(qsizetype begin, qsizetype end, QJsonValue::Type type) {
        if (frames.empty()) return;
        Frame& f = frames.back();
        if (f.object && f.members) f.members->insert(f.key, JsonSpan{begin, end, type});
    }
    bool scalar(QJsonValue::Type type) {
        const qsizetype b = begin();
        finished(b, here(), type);
        return true;
    }
    bool open(bool object) {
        QHash<QByteArray, JsonSpan>* members = nullptr;
        if (object) {
            if (frames.empty()) {
                a.m_isObject = true;
                members = &a.m_root;
            } else if (frames.size() == 1 && frames.back().key == "data") {
                members = &a.m_data;
            } else if (frames.size() == 2 && frames.back().members == &a.m_data && frames.back().key == "pull") {
                members = &a.m_pull;
                a.m_pullIsObject = true;
            }
        }
        const qsizetype b = frames.empty() ? valueStart(a.m_body, 0) : begin();
        frames.push_back(Frame{object, members, {}, 0, b});
        return true;
    }
    bool close(bool object) {
        const Frame f = frames.back();
        frames.pop_back();
        finished(f.begin, containerEnd(a.m_body, here(), object ? '}' : ']'),
                 object ? QJsonValue::Object : QJsonValue::Array);
        return true;
    }

    bool Null() { return scalar(QJsonValue::Null); }
    bool Bool(bool) { return scalar(QJsonValue::Bool); }
    bool Int(int) { return scalar(QJsonValue::Double); }
    bool Uint(unsigned) { return scalar(QJsonValue::Double); }
    bool Int64(int64_t) { return scalar(QJsonValue::Double); }
    bool Uint64(uint64_t) { return scalar(QJsonValue::Double); }
    bool Double(double) { return scalar(QJsonValue::Double); }
    bool String(const char*, rapidjson::SizeType, bool) { return scalar(QJsonValue::String); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        Frame& f = frames.back();
        if (f.members) f.key = QByteArray(s, qsizetype(n));
        f.keyEnd = here();
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(true); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(false); }

    SyncAnswer& a;
    Stream& is;
    std::vector<Frame> frames;
};

namespace {

// The element-by-element pass over one list.
struct RowReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RowReader> {
    RowReader(const SyncAnswer& answer, Stream& stream, qsizetype base, const char* list,
              const std::function<void(const PulledRow&)>& onRow)
        : a(answer), is(stream), base(base), list(list), onRow(onRow) {}

    // The stream counts from the list's start; spans count from the body's.
    qsizetype here() const { return base + qsizetype(is.Tell()); }

    [[noreturn]] void notAnObject() const {
        throw AppException(QStringLiteral("%1: an element is not an object").arg(QLatin1StringView(list)));
    }
    // A scalar member of the element: true when it is one (depth 2).
    bool member() {
        if (depth == 1) notAnObject();
        return depth == 2;
    }
    bool open() {
        if (depth == 1 && !inObject) notAnObject();
        if (depth == 2) nestedBegin = valueStart(a.body(), keyEnd);
        ++depth;
        return true;
    }
    bool close(char closing) {
        --depth;
        if (depth == 2) {
            const JsonSpan span{nestedBegin, containerEnd(a.body(), here(), closing),
                                closing == '}' ? QJsonValue::Object : QJsonValue::Array};
            row.addNested(key.constData(), key.size(), span);
        } else if (depth == 1) {
            onRow(row);
            row.clear();
        }
        return true;
    }
    bool number(double d) {
        if (member()) row.addNumber(key.constData(), key.size(), d);
        return true;
    }

    bool Null() {
        if (member()) row.addNull(key.constData(), key.size());
        return true;
    }
    bool Bool(bool b) {
        if (member()) row.addBool(key.constData(), key.size(), b);
        return true;
    }
    bool Int(int n) { return number(double(n)); }
    bool Uint(unsigned n) { return number(double(n)); }
    bool Int64(int64_t n) { return number(double(n)); }
    bool Uint64(uint64_t n) { return number(double(n)); }
    bool Double(double d) { return number(d); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (depth > 2) return true;
        if (member()) row.addText(key.constData(), key.size(), s, qsizetype(n));
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (depth == 2) {
            key.clear();  // keeps its storage from key to key
            key.append(s, qsizetype(n));
            keyEnd = here();
        }
        return true;
    }
    bool StartObject() {
        inObject = true;
        return open();
    }
    bool EndObject(rapidjson::SizeType) { return close('}'); }
    bool StartArray() {
        inObject = false;
        if (depth == 0) {
            depth = 1;
            return true;
        }
        return open();
    }
    bool EndArray(rapidjson::SizeType) {
        if (depth == 1) {
            depth = 0;
            return true;
        }
        return close(']');
    }

    const SyncAnswer& a;
    Stream& is;
    qsizetype base;
    const char* list;
    const std::function<void(const PulledRow&)>& onRow;
    int depth = 0;  // 1 inside the list, 2 inside an element, more inside a nested value
    bool inObject = false;
    QVarLengthArray<char, 32> key;
    qsizetype keyEnd = 0;
    qsizetype nestedBegin = 0;
    PulledRow row;
};

}  // namespace

std::optional<SyncAnswer> SyncAnswer::scan(QByteArray body) {
    SyncAnswer answer;
    answer.m_body = std::move(body);
    const char* begin = answer.m_body.constData();
    Stream stream(begin, begin + answer.m_body.size());
    AnswerScanner scanner(answer, stream);
    rapidjson::Reader reader;
    if (reader.Parse<kScanFlags>(stream, scanner).IsError()) return std::nullopt;
    // The reader takes a NUL byte for the end of the text: bytes after one are no JSON.
    if (!stream.atEnd()) return std::nullopt;
    return answer;
}

JsonSpan SyncAnswer::pullMember(const char* key) const {
    if (!hasPull()) return {};
    return (m_pullIsObject ? m_pull : m_data).value(key);
}

void SyncAnswer::forEachRow(const JsonSpan& span, const char* list,
                            const std::function<void(const PulledRow&)>& onRow) const {
    if (span.type != QJsonValue::Array) return;
    Stream stream(m_body.constData() + span.begin, m_body.constData() + span.end);
    RowReader rows(*this, stream, span.begin, list, onRow);
    rapidjson::Reader reader;
    // The pass before checked the whole body, so the list reads to its end.
    reader.Parse<kRowFlags>(stream, rows);
}

QJsonValue SyncAnswer::valueAt(const JsonSpan& span) const {
    if (!span.present()) return QJsonValue(QJsonValue::Undefined);
    // Scalars are not documents of their own: read inside a one-element list.
    const QByteArray wrapped = '[' + QByteArray::fromRawData(m_body.constData() + span.begin, span.end - span.begin) + ']';
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

}  // namespace kesto
