/*
 * Checks the pure rules for contacts, with no database and no widgets: which e-mail texts are
 * accepted, which contacts a search text finds, and which letter stands on an avatar. The first
 * two run through tables of cases, so a new edge case is one more line there.
 */
#include "features/contacts/data/contact_rules.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kesto;

TEST(ContactRules, EmailPattern) {
    struct Case {
        const char* email;
        bool valid;
    };
    const Case cases[] = {
        {"ali@shop.pk", true},
        {"first.last-x_1@mail.example.com", true},
        {"a@b.info", true},
        {"a@b-c.co", true},
        {"ali+tag@shop.pk", false},    // plus before the at sign
        {"ali@shop.museum", false},    // last part of five or more
        {"ali@shop.c", false},
        {"ali@shop", false},
        {"@shop.pk", false},
        {"ali@@shop.pk", false},
        {"ali shop@mail.pk", false},
        {" ali@shop.pk", false},       // whole text, no trimming
        {"ali@shop.pk\n", false},      // not even a final line break
        {"ali@shop.pk x", false},
        {"عل@shop.pk", false},         // ASCII word characters only
        {"ali@shöp.pk", false},
        {"ALI@SHOP.PK", true},
    };
    // The texts hold characters beyond ASCII, so they are decoded as UTF-8 before the check.
    for (const auto& c : cases) EXPECT_EQ(isValidEmail(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST(ContactRules, SearchMatchesLowerCasedNameOrPhone) {
    struct Contact {
        const char* name;
        std::optional<QString> phone;
        const char* email;
    };
    const Contact contacts[] = {{"Alice", "+92300111", "zed@x.io"}, {"Khalid", std::nullopt, ""}, {"Bob", "+92455", "al@x.io"}};
    struct Case {
        const char* search;
        QStringList shown;
    };
    const Case cases[] = {
        {"", {"Alice", "Khalid", "Bob"}},
        {"AL", {"Alice", "Khalid"}},
        {"al", {"Alice", "Khalid"}},
        {"0011", {"Alice"}},         // a fragment of a phone number
        {"+924", {"Bob"}},
        {"zed@", {}},                // the e-mail is not searched
        {"al ", {}},                 // not trimmed
        {"q", {}},
    };
    for (const auto& c : cases) {
        QStringList shown;
        // Hits are gathered in the order of contacts, so the expected lists follow it too. "AL"
        // finds Khalid through the middle of the name, but not Bob, whose e-mail alone holds it.
        for (const auto& k : contacts)
            if (contactMatchesSearch(k.name, k.phone, c.search)) shown << k.name;
        EXPECT_EQ(shown, c.shown) << c.search;
    }
}

TEST(ContactRules, AvatarLetter) {
    EXPECT_EQ(avatarLetter(""), "?");
    EXPECT_EQ(avatarLetter("bob"), "B");
    // A leading blank counts as the first character.
    EXPECT_EQ(avatarLetter(" bob"), " ");
    // The emoji takes two UTF-16 units; cutting after one would leave half a character.
    EXPECT_EQ(avatarLetter(QString::fromUtf8("😀x")), QString::fromUtf8("😀"));
}
