#include "core/network/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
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

}  // namespace
}  // namespace kesto
