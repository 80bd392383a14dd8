#include "core/utils/text_hash.h"

#include <gtest/gtest.h>

namespace {

// Published FNV-1a vectors plus texts in other scripts: the values must never change, since
// ids derived from them are stored by the notification server between runs.
TEST(StableTextHash, GivesTheKnownValues) {
    const struct {
        QString text;
        quint32 hash;
    } cases[] = {
        {QString(), 0x811c9dc5u},
        {QStringLiteral("a"), 0xe40c292cu},
        {QStringLiteral("foobar"), 0xbf9cf968u},
        {QString(QChar(0x00e9)), 0x1e9de8c1u},  // hashed as UTF-8, not as UTF-16
        {QStringLiteral("مرحبا"), 0xa8c482deu},
        {QStringLiteral("3f2b8c1e-7a4d-4e2b-9c1a-0d5e6f7a8b9c"), 0x9104a84au},
    };
    for (const auto& c : cases) EXPECT_EQ(kesto::stableTextHash(c.text), c.hash) << c.text.toStdString();
}

}  // namespace
