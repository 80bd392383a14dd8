// The scan of a sync answer reads the body's own bytes and nothing past them.
#include "core/services/sync_answer.h"
#include "core/utils/app_exception.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

TEST(SyncAnswerTest, NothingPastTheBodyIsReadAsPartOfIt) {
    // The body is the first bytes of a longer buffer, as a view of a larger read would be; what
    // follows its end would complete it into a valid answer.
    const struct {
        const char* name;
        QByteArray buffer;
        qsizetype size;
    } cases[] = {
        // ends inside a text right after a 4-byte lead byte ("\xF0\x9F\x98\x80" is one emoji)
        {"lead byte", QByteArray("{\"m\":\"\xF0\x9F\x98\x80\"}"), 7},
        {"lead byte at the start", QByteArray("\"\xF0\x9F\x98\x80\""), 2},
        {"inside a number", QByteArray("{\"n\":12345}"), 7},
        {"inside a key", QByteArray("{\"success\":true}"), 5},
    };
    for (const auto& c : cases) {
        const QByteArray body = QByteArray::fromRawData(c.buffer.constData(), c.size);
        EXPECT_FALSE(SyncAnswer::scan(body).has_value()) << c.name;
        EXPECT_TRUE(SyncAnswer::scan(c.buffer).has_value()) << c.name << " (whole)";
    }
}

TEST(SyncAnswerTest, BytesAfterANulAreNoPartOfAValidAnswer) {
    EXPECT_FALSE(SyncAnswer::scan(QByteArray("{\"success\":true}\0{\"x\":1}", 24)).has_value());
    EXPECT_FALSE(SyncAnswer::scan(QByteArray("{\"success\":true}\0", 17)).has_value());
    EXPECT_TRUE(SyncAnswer::scan(QByteArray("{\"success\":true} \n")).has_value());
}

TEST(SyncAnswerTest, AListIsReadWithinItsOwnSpan) {
    // A list whose closing bracket is cut off by the end of the body is no list at all.
    const QByteArray whole(R"({"data":{"pull":{"customers":[{"id":"c1"},{"id":"c2"}]}}})");
    const std::optional<SyncAnswer> answer = SyncAnswer::scan(whole);
    ASSERT_TRUE(answer.has_value());
    QStringList ids;
    answer->forEachRow(answer->pullMember("customers"), "customers",
                       [&](const PulledRow& row) { ids << QString::fromUtf8(row.value(QLatin1StringView("id")).text); });
    EXPECT_EQ(ids, (QStringList{"c1", "c2"}));
    EXPECT_FALSE(SyncAnswer::scan(QByteArray::fromRawData(whole.constData(), whole.size() - 3)).has_value());
}

}  // namespace
}  // namespace kesto
