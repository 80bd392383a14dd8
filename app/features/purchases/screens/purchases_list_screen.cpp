#include "features/purchases/screens/purchases_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/purchases/data/purchases_providers.h"
#include "features/purchases/widgets/bill_status.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

namespace {

QWidget* billCard(const Bill& bill) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconTile(AppIcon::Cart, AccentColors::purchases(), 40, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* number = new TextLabel(bill.billNumber(), 15, QFont::Bold, TextLabel::Tone::Primary, content);
    number->setObjectName(QStringLiteral("billNumber"));
    number->setElided(true);
    texts->addWidget(number);
    auto* date = new TextLabel(bill.billDate(), 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    date->setObjectName(QStringLiteral("billDate"));
    texts->addWidget(date);
    row->addLayout(texts, 1);
    auto* money = new QVBoxLayout;
    money->setSpacing(2);
    auto* total = new TextLabel(CurrencyUtils::format(bill.currency(), bill.total()), 15, QFont::Bold,
                                TextLabel::Tone::Primary, content);
    total->setObjectName(QStringLiteral("billTotal"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    money->addWidget(total);
    // The list knows two cases: paid, and everything else as pending.
    const QString status = bill.status() == QLatin1String("paid") ? bill.status() : QStringLiteral("unpaid");
    auto* word = new TextLabel(billStatusLabel(status), 11, QFont::Bold, TextLabel::Tone::Primary, content);
    word->setObjectName(QStringLiteral("billStatus"));
    word->setColor(billStatusColor(status));
    word->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    money->addWidget(word);
    row->addLayout(money);
    content->setMinimumHeight(44);
    return content;
}

}  // namespace

PurchasesListScreen::PurchasesListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("PurchasesListScreen"));
    m_header = new ScreenHeader(this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(4);
    m_create = new ColorButton({}, AccentColors::purchases(), content);
    m_create->setObjectName(QStringLiteral("createBillButton"));
    column->addWidget(m_create);
    m_list = new CardList;
    m_listBody = new StateStack(m_list, AppIcon::Receipt);
    column->addWidget(m_listBody, 1);

    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    content->setMaximumWidth(960);
    centring->addWidget(content);
    m_body = new StateStack(centred);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    connect(m_create, &QAbstractButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/purchases/create")); });
    connect(m_list, &CardList::activated, this,
            [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/purchases/detail/") + id); });
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { onCompany(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &PurchasesListScreen::retranslate);
    retranslate();
}

QString PurchasesListScreen::messageShown() const { return m_body->message(); }
QString PurchasesListScreen::listMessageShown() const { return m_listBody->message(); }

void PurchasesListScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("bills"));
    m_create->setText(tx("create_bill"));
    onCompany();
    onBills();
}

void PurchasesListScreen::onCompany() {
    const auto company = m_cells.read(currentCompanyProvider);
    if (company.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    if (!company.value()) {
        m_body->showMessage(tx("no_business_found"));
        return;
    }
    m_body->showContent();
    if (company.value()->id() == m_companyId) return;
    m_companyId = company.value()->id();
    m_billsWatch = m_cells.listen(billsStreamProvider(m_companyId), this, [this](const auto&) { onBills(); });
    onBills();
}

void PurchasesListScreen::onBills() {
    if (m_companyId.isEmpty()) return;
    const auto bills = m_cells.read(billsStreamProvider(m_companyId));
    if (bills.hasError()) {
        m_listBody->showMessage(tx("error") + QStringLiteral(": ") + failureText(bills.error()));
        return;
    }
    if (!bills.hasValue()) {
        m_listBody->showBusy();
        return;
    }
    if (bills.value().isEmpty()) {
        m_list->setRows({});
        m_listBody->showMessage(tx("no_bills_found"));
        return;
    }
    QList<CardRow*> rows;
    for (const Bill& bill : bills.value()) rows.append(new CardRow(billCard(bill), bill.id()));
    m_list->setRows(rows);
    m_listBody->showContent();
}

}  // namespace kesto
