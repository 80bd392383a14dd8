/*
 * Builds the deletion page on top of the shared legal page: the base receives a banner without
 * sections, and the constructor adds its own cards to the column. One card leads to the local
 * erase, another to the web form, and the last lists the support contacts. The erase button starts
 * a coroutine that asks first and then hands over to the shared erase flow.
 */
#include "features/settings/screens/account_deletion_screen.h"

#include "core/config.h"
#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/screens/erase_flow.h"
#include "features/settings/widgets/info_card.h"
#include "shared/widgets/action_row.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The values follow the field order of LegalDocument: the same text serves as header and banner
// title, then come one banner line, no badge, no sections and no closing line. The body of the
// page comes from the cards added in the constructor.
LegalDocument deletionPage() {
    const QString title = QStringLiteral("Account & Data Deletion");
    return {title, title, {QStringLiteral("Google Play Policy Compliance & User Rights")}, std::nullopt, {}, std::nullopt};
}

}  // namespace

// The base class is given the web path and the look of the page. Its column() has to exist before
// the cards below can be added, which holds because a base is constructed first.
AccountDeletionScreen::AccountDeletionScreen(CellContainer& cells, QWidget* parent)
    : LegalPage(cells, deletionPage(),
                {.webPath = QStringLiteral("/delete-account.html"),
                 .accent = NeumorphicTheme::danger(),
                 .darker = 140,
                 .icon = AppIcon::Trash,
                 .name = QStringLiteral("deletion"),
                 .width = 760},
                parent) {
    setObjectName(QStringLiteral("AccountDeletionScreen"));
    const QColor red = NeumorphicTheme::danger();

    auto* privacy = new InfoCard(QStringLiteral("Your Data & Privacy Control"), {}, AppIcon::Shield);
    privacy->addParagraph(QStringLiteral(
        "At Kesto Vudevov, we strictly adhere to Google Play's User Data & Account Deletion Policy. Because Kesto Vudevov "
        "is an offline-first financial management system, your accounting data is stored on your local device rather "
        "than remote cloud servers."));
    privacy->addParagraph(QStringLiteral("You have two easy ways to delete your data:"));
    column()->addWidget(privacy);

    auto* method1 = new InfoCard(QStringLiteral("Method 1: Instant In-App Deletion"),
                                 QStringLiteral("Permanent local database wipe"), AppIcon::Trash, red);
    method1->addParagraph(QStringLiteral(
        "Tapping the button below will immediately delete the SQLite database, stored PIN, local settings, and company "
        "profiles from this phone. Make sure you export a backup first if you need historical records."));
    // Kept in a member so that eraseButton() can hand it out; the card's layout decides where it
    // is shown.
    m_erase = new ColorButton(QStringLiteral("Erase All Local Data Now"), red);
    m_erase->setObjectName(QStringLiteral("eraseAllButton"));
    method1->addWidget(m_erase);
    column()->addWidget(method1);
    // The lambda drops the returned task. A QCoro task starts at once and runs on without its
    // handle, so the erase is not cut off when the click handler returns.
    connect(m_erase, &ColorButton::clicked, this, [this] { this->clearAndExit(); });

    auto* method2 = new InfoCard(QStringLiteral("Method 2: Web Deletion Request Portal"),
                                 QStringLiteral("If uninstalled or device is lost"), AppIcon::Globe);
    method2->addParagraph(QStringLiteral(
        "If you no longer have this device, or have uninstalled the application, you can file a deletion request "
        "online through our web portal. Our support team removes your support and feedback records within 30 days."));
    // Outlined: the web form is the quieter way, beside the red erase above.
    auto* web = new ActionRow;
    m_web = web->addButton(QStringLiteral("Open Web Deletion Request Form"), NeumorphicTheme::colors().brand,
                           ActionRow::Outlined, QStringLiteral("webDeletionButton"));
    method2->addWidget(web);
    column()->addWidget(method2);
    // openOnline comes from the base class, which was given the web path above.
    connect(m_web, &QPushButton::clicked, this, &AccountDeletionScreen::openOnline);

    auto* support = new InfoCard(QStringLiteral("Support & Deletion Assistance:"));
    // The contacts come from the configuration, the same values that fill the placeholders of the
    // legal texts, so the pages cannot disagree.
    support->addParagraph(QStringLiteral("• Email: ") + QString::fromUtf8(config::supportEmail));
    support->addParagraph(QStringLiteral("• Helpline: ") + QString::fromUtf8(config::supportPhone));
    support->addParagraph(QStringLiteral("• Website: ") + supportWebsiteHost());
    column()->addWidget(support);
    // The stretch takes the spare height, so the cards stay together at the top of a tall window.
    column()->addStretch(1);
}

// Control returns to the event loop while the question is open, so the page can be destroyed
// before the answer arrives.
QCoro::Task<> AccountDeletionScreen::clearAndExit() {
    QPointer<AccountDeletionScreen> self(this);
    QFuture<bool> asked = confirmAction(
        this, QStringLiteral("Erase All Data?"),
        QStringLiteral("This action is PERMANENT and IRREVERSIBLE.\n\nAll local SQLite database files, invoices, customer "
                       "contacts, accounts, and secure PIN credentials will be permanently erased immediately.\n\n"
                       "The application will terminate after erasing."),
        QStringLiteral("Confirm & Erase All Data"), true, AppIcon::Trash);
    const bool yes = co_await asked;
    // A refusal and a vanished page both end here. The test of self has to come before the next
    // line, which uses this and m_cells.
    if (!yes || !self) co_return;
    // The qualifier picks the free function of the erase flow. Without it the name would find this
    // member, which takes no arguments, and the call would not compile.
    co_await kesto::clearAndExit(this, m_cells);
}

}  // namespace kesto
