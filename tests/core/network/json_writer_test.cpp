#include "core/network/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kesto {
namespace {

TEST(JsonWriterTest, TextsAreEscapedAndReadBackAsThemselves) {
    const QString texts[] = {
        "", "plain", "say \"hi\"", "back\\slash", "two\nlines\r\tand\b\f", QString(QChar(1)) + "x" + QChar(0x1f),
        QString::fromUtf8("نور اسٹور é 💡"), "\"\"\\\\", "ends with a quote\"",
    };
    QByteArray out;
    JsonWriter json(out);
    json.beginArray();
    for (const QString& t : texts) json.string(t);
    json.endArray();
    EXPECT_TRUE(out.startsWith(R"(["","plain","say \"hi\"","back\\slash","two\nlines\r\tand\b\f","\u0001x\u001f",)"))
        << out.constData();
    QJsonParseError error;
    const QJsonArray back = QJsonDocument::fromJson(out, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.constData();
    ASSERT_EQ(back.size(), qsizetype(std::size(texts)));
    for (qsizetype i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].toString(), texts[i]) << i;
}

// Values cross the writer's internal buffer at every offset, one text is larger than the
// buffer, and the whole text is in `out` as soon as the outermost value closes.
TEST(JsonWriterTest, ALongBodyIsWholeOnceItsOutermostValueCloses) {
    QByteArray out;
    JsonWriter json(out);
    json.beginArray();
    QJsonArray expected;
    for (int i = 0; i < 3000; ++i) {
        const QString text = QString(i % 37, QChar('a' + i % 26)) + (i % 5 == 0 ? "\"q\"\\\n" : "");
        json.beginObject();
        json.key(QLatin1StringView("i"));
        json.integer(i);
        json.key(QLatin1StringView("t"));
        json.string(text);
        json.key(QLatin1StringView("r"));
        json.real(i / 4.0);
        json.endObject();
        expected.append(QJsonObject{{"i", i}, {"t", text}, {"r", i / 4.0}});
    }
    const QString big = QString(40000, QChar(u'\u0646')) + "\t" + QString(100, 'x');
    json.string(big);
    expected.append(big);
    json.endArray();

    ASSERT_TRUE(out.endsWith("]")) << out.right(40).constData();
    QJsonParseError error;
    const QJsonArray back = QJsonDocument::fromJson(out, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(back, expected);
    EXPECT_TRUE(out.contains(R"({"i":4,"t":"eeee","r":1.0})")) << "keys in the order given, whole reals with .0";
}

// Bytes that are not UTF-8 (as SQLite hands back a text a restored backup brought) come out as
// U+FFFD, one per ill-formed piece, and the document stays valid; valid sequences stay as they are.
TEST(JsonWriterTest, TextsThatAreNotUtf8BecomeReplacementCharacters) {
    const QString r = QString(QChar(0xFFFD));
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xA1", QString::fromUtf8("\u00E9\u20AC\U0001F4A1")},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC0\xAF", r + r},                     // an overlong '/'
        {"\xE0\x80\xAF", r + r + r},            // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},            // an encoded surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},   // above U+10FFFF
        {"x\xE2\x82", "x" + r},                   // cut off at the end
        {"\xE2\x82\"q", r + "\"q"},            // cut off before a quote, which is still escaped
        {"\xF0\x9F\x92", r},
        {"\x80\x80", r + r},                     // continuation bytes alone
    };
    for (const auto& c : cases) {
        QByteArray out;
        {
            JsonWriter json(out);
            json.beginArray();
            json.utf8String(c.in.constData(), int(c.in.size()));
            json.endArray();
        }
        QJsonParseError error;
        const QJsonArray back = QJsonDocument::fromJson(out, &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.in.toHex().constData();
        EXPECT_EQ(back.at(0).toString(), c.out) << c.in.toHex().constData();
    }
}

}  // namespace
}  // namespace kesto
