#include "features/settings/data/legal_texts.h"

#include "core/config.h"

namespace kesto {

namespace {

QString website() { return supportWebsiteHost(); }
QString page(const char* path) { return supportPage(QString::fromLatin1(path)).toString(); }
QString supportEmail() { return QString::fromUtf8(config::supportEmail); }
QString supportPhone() { return QString::fromUtf8(config::supportPhone); }

}  // namespace

QString supportWebsiteHost() { return QString::fromUtf8(config::supportWebsiteHost); }

QUrl supportPage(const QString& path) { return QUrl(QStringLiteral("https://") + supportWebsiteHost() + path); }

const QList<PolicySection>& privacyPolicySections() {
    static const QList<PolicySection> sections = [] {
        QList<PolicySection> s;
        s.append(PolicySection{"1", "Introduction",
                  "Welcome to \"Kesto Vudevov – Business Money Manager\". This policy explains what information the "
                  "application handles, how it is used and protected, and what rights you have over it.\n\nBy using the "
                  "application you accept this policy.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"2", "About This App",
                  "An offline-first business management application for small businesses, shops, freelancers and "
                  "entrepreneurs. It needs no internet connection for its accounting: your business data is kept in a "
                  "local database on this computer.\n\nIf you turn on Cloud Sync, a copy of your business data is sent to "
                  "the sync server configured in the application, so that your other devices can use it. Without Cloud "
                  "Sync nothing leaves this computer.",
                  {}, std::nullopt, true, QStringLiteral("🔒 Your data stays on this computer unless you turn on Cloud Sync.")});
        s.append(PolicySection{"3", "Information You Provide",
                  "When you use the App, you enter the following business data — which is stored only on your device:",
                  {"Business profile: name, owner, type, country, currency, e-mail, phone, address and logo",
                   "Contacts: customers and suppliers with their names, phones, e-mails and addresses",
                   "Invoices: numbers, dates, items, taxes, discounts and payments",
                   "Purchases: supplier bills, their items and payments",
                   "Expenses: categories, amounts, dates and descriptions",
                   "Inventory: products, prices, stock quantities and barcodes",
                   "Bank accounts: names, account numbers, balances and transactions",
                   "Financial records: the journal entries and reports computed from them"},
                  QStringLiteral("With Cloud Sync turned on, this data is also kept on the configured sync server."), false,
                  std::nullopt});
        s.append(PolicySection{"4", "What We Do NOT Collect",
                  "We are absolutely clear about what we do not collect from your business operations:",
                  {"No business books, invoices or customer details are collected unless you turn on Cloud Sync",
                   "No ledger or transactions are sent to any server without Cloud Sync",
                   "No GPS location",
                   "No microphone or SMS access; the camera is used only to scan barcodes when you ask for it",
                   "No payment card numbers or banking passwords",
                   "No access by us to the data you enter on this computer"},
                  std::nullopt, true,
                  QStringLiteral("🔒 Your business financial records stay on your device unless you turn on Cloud Sync.")});
        s.append(PolicySection{"5", "How Your Data Is Stored",
                  "Business data is kept in a local SQLite database in your documents folder. The PIN and the sync "
                  "session are kept in the system's secure credential store (the keychain).\n\nWith Cloud Sync turned on, "
                  "the data is sent over an encrypted connection to the configured sync server and kept there.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"6", "Local Notifications",
                  "Notifications are generated on this computer, and no data leaves it when one is shown. They are sent "
                  "for:",
                  {"Overdue invoices", "Invoices due within 3 days", "Monthly bill payment reminders on the 1st of every month",
                   "Out-of-stock and low-stock alerts", "Daily bank spending summaries",
                   "Engagement reminders after 1 or 3 days without activity"},
                  QStringLiteral("You can disable these notifications at any time in your device system settings."), false,
                  std::nullopt});
        s.append(PolicySection{"7", "Internet Access",
                  "No internet access is needed for any core accounting function. The network is used only when you "
                  "choose to: to log in to and sync with the sync server, to share invoices or PDF reports, to open a "
                  "WhatsApp reminder and to show bank logos.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"8", "Data Sharing",
                  "Business data is never sold, rented or traded. It leaves this computer only when you send it: when "
                  "you turn on Cloud Sync, share an invoice or report, or export an encrypted backup file.",
                  {}, std::nullopt, true, QStringLiteral("🚫 We never sell your business data.")});
        s.append(PolicySection{"9", "Data Retention & Deletion",
                  "You control all data: delete single records in the application, or use \"Reset All Data\" in Settings "
                  "to erase everything on this computer. Data that Cloud Sync sent to the server stays there until you "
                  "ask for its deletion through the account and data deletion page.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"10", "Children's Privacy",
                  "The application is made for adults and businesses. It is not directed at children under 13 (under 16 in "
                  "the European Union), and no personal information is knowingly collected from children.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"11", "Your Rights (GDPR / CCPA)",
                  "Since all data is stored locally on your device, you can exercise all rights directly within the App:",
                  {"Right to access: every record is shown in the application",
                   "Right to rectification: edit any record",
                   "Right to erasure: delete records, or erase everything with a full reset in Settings",
                   "Right to data portability: export PDF reports and encrypted backups",
                   "Right to restrict processing: stop using the application or turn off Cloud Sync",
                   "Account and data deletion portal: " + page("/delete-account.html")},
                  std::nullopt, false, std::nullopt});
        s.append(PolicySection{"12", "Security", "Security measures in place:",
                  {"Your computer's own protection of your files while it is locked",
                   "PIN lock kept in the system's secure credential store",
                   "Encrypted backup files",
                   "Encrypted connections to the sync server when Cloud Sync is on"},
                  std::nullopt, false, std::nullopt});
        s.append(PolicySection{"13", "Changes to This Policy",
                  "Updates are announced by a new \"Last Updated\" date on the official website. Continued use of the "
                  "application means acceptance of the updated policy.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"14", "Contact Us & Official Links",
                  "Questions are welcome through the website or by e-mail:\n\nOfficial website: " + page("") +
                      "\nDeletion requests: " + page("/delete-account.html") + "\nTerms: " + page("/terms.html") +
                      "\nPrivacy policy: " + page("/privacy-policy.html") + "\nSupport e-mail: " +
                      supportEmail() +
                      "\nApplication: Kesto Business Manager\n\nWe will respond to all inquiries within 7 business days.",
                  {}, std::nullopt, false, std::nullopt});
        s.append(PolicySection{"15", "Governing Law",
                  "This policy is governed by the laws of Pakistan, and disputes fall under the jurisdiction of the courts "
                  "of Pakistan.",
                  {}, std::nullopt, false, std::nullopt});
        return s;
    }();
    return sections;
}

const QList<TermsSection>& termsSections() {
    static const QList<TermsSection> sections = [] {
        QList<TermsSection> s;
        s.append(TermsSection{"Agreement to Terms",
                  "By downloading, installing, accessing or using the application you agree to be bound by these terms. "
                  "If you do not agree, do not install or use it."});
        s.append(TermsSection{"Offline Architecture & Data Ownership",
                  "All records stay on this computer, and on the configured sync server only when you turn on Cloud Sync.\n"
                  "• You keep full ownership of your data.\n"
                  "• You alone are responsible for periodic encrypted backups with the in-app backup utility.\n"
                  "• We are not liable for data lost through device damage, system resets or uninstalling without a "
                  "backup."});
        s.append(TermsSection{"Permitted & Prohibited Use",
                  "Use the application for lawful commercial and personal accounting only.\n"
                  "• No reverse engineering and no extracting of source code.\n"
                  "• No recording of illicit, fraudulent or counterfeit transactions.\n"
                  "• No circumventing the application's security features."});
        s.append(TermsSection{"Disclaimer of Warranties & Limitation of Liability",
                  "The application is provided \"AS IS\" and is no certified legal, tax or financial advice. Consult a "
                  "qualified accountant for statutory filings."});
        s.append(TermsSection{"Contact & Governing Law", "If you have questions regarding these Terms, please contact support:\n• Email: " +
                                                 supportEmail() + "\n• Phone: " + supportPhone() +
                                                 "\n• Official Website: " + website()});
        return s;
    }();
    return sections;
}

}  // namespace kesto
