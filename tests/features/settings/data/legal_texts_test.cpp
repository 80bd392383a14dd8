// The legal texts as the pages read them from their data file: every section in order under its
// fixed title, the fixed lines, the highlights where they belong, and the support addresses
// filled in where the texts name them.
#include "core/config.h"
#include "features/settings/data/legal_texts.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

// Joins number and title with one space, so "3" and "Information You Provide" give "3 Information
// You Provide". Comparing the whole list then checks count, order, numbering and wording of the
// sections at once.
QStringList titles(const LegalDocument& d) {
    QStringList out;
    for (const LegalSection& s : d.sections) out << s.number + QStringLiteral(" ") + s.title;
    return out;
}

// Every text a document shows, to look for what must (not) be in it.
QString everything(const LegalDocument& d) {
    // An absent optional part adds an empty string, so it can't disturb a search. The section
    // numbers are not gathered. A new text field in the document or its sections has to be added
    // here too, or the brace check further down won't see it.
    QStringList all{d.title, d.bannerTitle, d.bannerLines.join('\n'), d.bannerBadge.value_or(QString()),
                    d.closing.value_or(QString())};
    for (const LegalSection& s : d.sections)
        all << s.title << s.body << s.bullets.join('\n') << s.note.value_or(QString()) << s.highlightText.value_or(QString());
    return all.join('\n');
}

TEST(LegalTexts, ThePolicyHasItsFifteenSectionsWithTheirFixedTitlesAndLines) {
    const LegalDocument& policy = privacyPolicy();
    EXPECT_EQ(policy.title, "Privacy Policy");
    EXPECT_EQ(policy.bannerLines, (QStringList{"Kesto Vudevov – Business Money Manager",
                                               "Effective: April 27, 2026  •  Last Updated: April 27, 2026"}));
    // This tests that the badge is absent: a badge holding an empty string would fail here.
    EXPECT_FALSE(policy.bannerBadge);
    EXPECT_EQ(titles(policy), (QStringList{"1 Introduction", "2 About This App", "3 Information You Provide",
                                           "4 What We Do NOT Collect", "5 How Your Data Is Stored", "6 Local Notifications",
                                           "7 Internet Access", "8 Data Sharing", "9 Data Retention & Deletion",
                                           "10 Children's Privacy", "11 Your Rights (GDPR / CCPA)", "12 Security",
                                           "13 Changes to This Policy", "14 Contact Us & Official Links", "15 Governing Law"}));
    // Indexes start at 0 and the policy's numbers at 1 without a gap, so s[2] is section 3 and
    // s[13] is section 14.
    const auto& s = policy.sections;
    EXPECT_EQ(s[2].body, "When you use the App, you enter the following business data — which is stored only on your device:");
    EXPECT_EQ(s[2].bullets.size(), 8);
    EXPECT_EQ(s[3].body, "We are absolutely clear about what we do not collect from your business operations:");
    EXPECT_EQ(s[3].bullets.size(), 6);
    // The note is optional, and an absent one compares unequal to the text, so this checks
    // presence and wording together.
    EXPECT_EQ(s[5].note, "You can disable these notifications at any time in your device system settings.");
    EXPECT_EQ(s[10].body, "Since all data is stored locally on your device, you can exercise all rights directly within the App:");
    EXPECT_EQ(s[11].body, "Security measures in place:");
    EXPECT_TRUE(s[13].body.endsWith("We will respond to all inquiries within 7 business days."));
    EXPECT_TRUE(s[13].body.contains("Application: Kesto Business Manager\nPackage identifier: app.kesto.business-manager\n"));
    QStringList highlighted;
    // A section is listed only when it has both the flag and a text. Going through all sections,
    // not just the three expected, also catches a highlight that turns up in the wrong place.
    for (const LegalSection& section : s)
        if (section.highlighted && section.highlightText) highlighted << section.number;
    EXPECT_EQ(highlighted, (QStringList{"2", "4", "8"}));
    EXPECT_EQ(s[7].highlightText, "🚫 We never sell your business data.");
    EXPECT_EQ(policy.closing, "Kesto Vudevov is built on the principle that your business data belongs to you — and only you.");
}

TEST(LegalTexts, TheTermsAreNumberedTitlesWithTheirOwnBulletLines) {
    const LegalDocument& terms = termsOfService();
    EXPECT_EQ(terms.title, "Terms of Service");
    EXPECT_EQ(terms.bannerTitle, "Terms of Service & EULA");
    EXPECT_EQ(terms.bannerLines, QStringList{"Kesto Vudevov – Business Money Manager"});
    EXPECT_EQ(terms.bannerBadge, "Last Updated: September 2026");
    // The terms skip number 2, as the published terms do.
    EXPECT_EQ(titles(terms), (QStringList{"1 Agreement to Terms", "3 Offline Architecture & Data Ownership",
                                          "4 Permitted & Prohibited Use",
                                          "5 Disclaimer of Warranties & Limitation of Liability", "6 Contact & Governing Law"}));
    // The bullets of the terms are lines inside the body, so the separate list has to stay empty.
    for (const LegalSection& s : terms.sections) {
        EXPECT_TRUE(s.bullets.isEmpty()) << s.title.toStdString();
        EXPECT_FALSE(s.highlighted) << s.title.toStdString();
    }
    // Number 2 is missing, so sections[1] is number 3. The count takes only bullets that follow a
    // line break; one opening the body would not be counted.
    EXPECT_EQ(terms.sections[1].body.count(QStringLiteral("\n• ")), 3);
    EXPECT_FALSE(terms.closing);
}

TEST(LegalTexts, TheSupportAddressesAreFilledIn) {
    const QString policy = everything(privacyPolicy());
    const QString terms = everything(termsOfService());
    for (const QString& text : {policy, terms}) {
        // A brace in the shown text is taken for a placeholder that was not filled in, so neither
        // document can use braces for anything else.
        EXPECT_FALSE(text.contains('{')) << text.toStdString();
        EXPECT_FALSE(text.contains('}'));
    }
    // The configured host has no scheme. The policy shows full links and needs it put in front,
    // while the terms show the bare host.
    const QString site = QStringLiteral("https://") + QString::fromUtf8(config::supportWebsiteHost);
    // Index 10 is section 11, about the user's rights. The deletion link must stay its last
    // bullet, with nothing after the address.
    EXPECT_TRUE(privacyPolicy().sections[10].bullets.last().endsWith(site + "/delete-account.html"));
    EXPECT_TRUE(policy.contains("Support e-mail: " + QString::fromUtf8(config::supportEmail)));
    EXPECT_TRUE(policy.contains("Terms: " + site + "/terms.html"));
    // The whole body is compared, so the order of e-mail, phone and website is fixed and nothing
    // may follow the host. The contact values come from the configuration: changing them there
    // keeps this passing, changing the wording around them does not.
    EXPECT_EQ(termsOfService().sections[4].body,
              QStringLiteral("If you have questions regarding these Terms, please contact support:\n• Email: ") +
                  config::supportEmail + "\n• Phone: " + config::supportPhone + "\n• Official Website: " +
                  config::supportWebsiteHost);
}

}  // namespace
}  // namespace kesto
