#include "features/banking/screens/create_bank_account_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/amount_parser.h"
#include "core/utils/country_utils.h"
#include "features/banking/data/bank_logo_loader.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "features/banking/widgets/banking_parts.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractItemView>
#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kesto {

namespace {

constexpr int logoRole = Qt::UserRole + 1;
constexpr int itemLogoSide = 22;

// The round logo (or bank icon) of a supported bank, for the drop-down's items.
QIcon logoIcon(const QImage& logo) {
    QPixmap pixmap(itemLogoSide * 2, itemLogoSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintBankLogo(p, QRectF(0.5, 0.5, itemLogoSide - 1, itemLogoSide - 1), logo, 14);
    return QIcon(pixmap);
}

// Asks for the logos of the items that are painted, so only what the user sees is fetched.
class BankItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString address = index.data(logoRole).toString();
        if (!address.isEmpty()) BankLogoLoader::shared().request(address);
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 36));
        return size;
    }
};

QLineEdit* digitsField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMaxLength(15);  // whole amounts; longer digit runs would not survive as doubles
    field->setText(QStringLiteral("0"));
    return field;
}

QPushButton* textButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; padding: 4px 2px; font-weight: 600; }"
                                         "QPushButton:hover { text-decoration: underline; background: transparent; }")
                              .arg(NeumorphicTheme::isDark() ? QStringLiteral("#7EA6F4") : QColor(bankBlue).name()));
    return button;
}

double amountOrZero(const QLineEdit* field) { return parseAmount(field->text()).value_or(0.0); }

}  // namespace

CreateBankAccountScreen::CreateBankAccountScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("CreateBankAccountScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new ScreenHeader(this);
    m_bar->setBackVisible(true);
    connect(m_bar, &ScreenHeader::backClicked, this, &CreateBankAccountScreen::leave);
    column->addWidget(m_bar);

    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(12, 8, 12, 32);
    v->setSpacing(18);
    auto* fields = new QWidget;
    auto* f = new QVBoxLayout(fields);
    f->setContentsMargins(4, 4, 4, 4);
    f->setSpacing(8);

    m_countryLabel = fieldLabel(fields);
    f->addWidget(m_countryLabel);
    m_country = new QComboBox(fields);
    m_country->setObjectName(QStringLiteral("bankCountry"));
    m_country->addItems(CountryUtils::countryNames());
    m_country->setMinimumHeight(38);
    decorateCombo(m_country, ComboGlyph::Globe);
    f->addWidget(m_country);
    connect(m_country, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setCountry(m_country->itemText(index));
    });

    // Typed by hand.
    m_manualLabel = fieldLabel(fields);
    f->addWidget(m_manualLabel);
    m_manualName = new QLineEdit(fields);
    m_manualName->setObjectName(QStringLiteral("manualBankName"));
    f->addWidget(m_manualName);
    m_manualError = fieldError(fields);
    f->addWidget(m_manualError);
    m_toList = textButton(fields);
    m_toList->setObjectName(QStringLiteral("backToBankList"));
    f->addWidget(m_toList, 0, Qt::AlignLeading);
    connect(m_toList, &QPushButton::clicked, this, [this] {
        m_manual = false;
        renderBankPart();
    });

    // Picked from the list.
    m_bankLabel = fieldLabel(fields);
    f->addWidget(m_bankLabel);
    m_banksLoading = thinProgressBar(fields);
    f->addWidget(m_banksLoading);
    m_banksError = makeLabel({}, 13, false, fields);
    m_banksError->setProperty("fieldText", true);
    m_banksError->setWordWrap(true);
    f->addWidget(m_banksError);
    m_bank = new QComboBox(fields);
    m_bank->setObjectName(QStringLiteral("bankPicker"));
    m_bank->setMinimumHeight(40);
    m_bank->setIconSize(QSize(itemLogoSide, itemLogoSide));
    m_bank->setItemDelegate(new BankItemDelegate(m_bank));
    m_bank->setMaxVisibleItems(10);
    decorateCombo(m_bank, ComboGlyph::None, true);
    f->addWidget(m_bank);
    connect(m_bank, &QComboBox::activated, this, [this](int index) {
        const QList<SupportedBank>* banks = m_banks.valueOrNull();
        if (!banks || index < 0 || index >= banks->size()) return;
        m_selectedBank = banks->at(index);
        const QString address = m_selectedBank->logoUrl().value_or(QString());
        if (!address.isEmpty()) BankLogoLoader::shared().request(address);
    });
    m_bankError = fieldError(fields);
    f->addWidget(m_bankError);
    m_toManual = textButton(fields);
    m_toManual->setObjectName(QStringLiteral("bankNotInList"));
    f->addWidget(m_toManual, 0, Qt::AlignLeading);
    connect(m_toManual, &QPushButton::clicked, this, [this] {
        m_manual = true;
        renderBankPart();
        m_manualName->setFocus();
    });
    connect(&BankLogoLoader::shared(), &BankLogoLoader::finished, this, &CreateBankAccountScreen::onLogoLoaded);

    m_accountNameLabel = fieldLabel(fields);
    f->addWidget(m_accountNameLabel);
    m_accountName = new QLineEdit(fields);
    m_accountName->setObjectName(QStringLiteral("accountName"));
    f->addWidget(m_accountName);
    m_accountNameError = fieldError(fields);
    f->addWidget(m_accountNameError);

    m_accountNumberLabel = fieldLabel(fields);
    f->addWidget(m_accountNumberLabel);
    m_accountNumber = new QLineEdit(fields);
    m_accountNumber->setObjectName(QStringLiteral("accountNumber"));
    f->addWidget(m_accountNumber);

    auto* pair = new QHBoxLayout;
    pair->setSpacing(16);
    auto* typeColumn = new QVBoxLayout;
    typeColumn->setSpacing(8);
    m_typeLabel = fieldLabel(fields);
    typeColumn->addWidget(m_typeLabel);
    m_type = new QComboBox(fields);
    m_type->setObjectName(QStringLiteral("accountType"));
    m_type->setMinimumHeight(38);
    for (const QString& t : {QStringLiteral("savings"), QStringLiteral("current")}) m_type->addItem(bankTypeText(t), t);
    decorateCombo(m_type);
    typeColumn->addWidget(m_type);
    pair->addLayout(typeColumn, 1);
    auto* currencyColumn = new QVBoxLayout;
    currencyColumn->setSpacing(8);
    m_currencyLabel = fieldLabel(fields);
    currencyColumn->addWidget(m_currencyLabel);
    m_currency = new QComboBox(fields);
    m_currency->setObjectName(QStringLiteral("currency"));
    m_currency->setMinimumHeight(38);
    m_currency->addItems(CountryUtils::currencyCodes());
    decorateCombo(m_currency, ComboGlyph::Exchange);
    currencyColumn->addWidget(m_currency);
    pair->addLayout(currencyColumn, 1);
    f->addLayout(pair);

    m_openingLabel = fieldLabel(fields);
    f->addWidget(m_openingLabel);
    m_opening = digitsField(fields);
    m_opening->setObjectName(QStringLiteral("openingBalance"));
    f->addWidget(m_opening);

    f->addSpacing(8);
    m_limitsHeading = makeLabel({}, 16, true, fields);
    m_limitsHeading->setProperty("fieldText", true);
    m_limitsHeading->setContentsMargins(2, 6, 2, 0);
    f->addWidget(m_limitsHeading);
    auto* limits = new QHBoxLayout;
    limits->setSpacing(16);
    auto* receiveColumn = new QVBoxLayout;
    receiveColumn->setSpacing(8);
    m_receiveLabel = fieldLabel(fields);
    receiveColumn->addWidget(m_receiveLabel);
    m_receiveLimit = digitsField(fields);
    m_receiveLimit->setObjectName(QStringLiteral("dailyReceiveLimit"));
    receiveColumn->addWidget(m_receiveLimit);
    limits->addLayout(receiveColumn, 1);
    auto* sendColumn = new QVBoxLayout;
    sendColumn->setSpacing(8);
    m_sendLabel = fieldLabel(fields);
    sendColumn->addWidget(m_sendLabel);
    m_sendLimit = digitsField(fields);
    m_sendLimit->setObjectName(QStringLiteral("dailySendLimit"));
    sendColumn->addWidget(m_sendLimit);
    limits->addLayout(sendColumn, 1);
    f->addLayout(limits);

    auto* box = new NeumorphicBox(fields);
    box->setInsets({22, 18, 22, 24});
    v->addWidget(box);
    m_save = formButton(QColor(bankBlue), form);
    m_save->setObjectName(QStringLiteral("saveBankAccount"));
    connect(m_save, &QPushButton::clicked, this, [this] { handleSave(); });
    v->addWidget(m_save, 0, Qt::AlignHCenter);
    v->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    m_body = new StateStack(DesktopShell::formBody(scroll), std::nullopt, this);
    column->addWidget(m_body, 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateBankAccountScreen::retranslate);
    retranslate();
    m_body->showBusy();
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

void CreateBankAccountScreen::retranslate() {
    setLayoutDirection(textDirection());
    alignFieldLabels(this);
    m_bar->setTitle(tx("create_account"));
    m_countryLabel->setText(QStringLiteral("Bank Country / Region"));
    m_manualLabel->setText(tx("bank_name"));
    m_toList->setText(tx("back_to_bank_list"));
    m_bankLabel->setText(tx("select_bank"));
    m_bank->setPlaceholderText(tx("select_bank"));
    m_toManual->setText(tx("bank_not_in_list"));
    m_accountNameLabel->setText(tx("account_name_hint"));
    m_accountNumberLabel->setText(tx("account_number_optional"));
    m_typeLabel->setText(tx("account_type"));
    m_currencyLabel->setText(tx("currency"));
    m_openingLabel->setText(tx("opening_balance"));
    m_limitsHeading->setText(tx("limits_optional"));
    m_receiveLabel->setText(tx("daily_receive_limit"));
    m_sendLabel->setText(tx("daily_send_limit"));
    m_save->setText(tx("save_bank_account"));
    if (m_formReady) renderBankPart();
}

QStringList CreateBankAccountScreen::fieldErrors() const {
    QStringList errors;
    for (const QLabel* e : {m_manualError, m_bankError, m_accountNameError})
        if (e->isVisibleTo(this) && !e->text().isEmpty()) errors.append(e->text());
    return errors;
}

void CreateBankAccountScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    if (company.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    m_company = company.value();
    if (!m_company) {
        m_body->showMessage(tx("no_business_found"));
        return;
    }
    m_body->showContent();
    if (m_formReady) return;
    m_formReady = true;
    // The company's own base currency is shown until another is picked.
    if (m_currency->findText(m_company->baseCurrency()) < 0) m_currency->insertItem(0, m_company->baseCurrency());
    m_currency->setCurrentIndex(m_currency->findText(m_company->baseCurrency()));
    const QString country = m_company->country();
    if (m_country->findText(country) < 0) m_country->addItem(country);
    m_country->setCurrentIndex(m_country->findText(country));
    setCountry(country);
}

void CreateBankAccountScreen::setCountry(const QString& country) {
    m_selectedBank.reset();
    m_bank->setCurrentIndex(-1);
    if (country == m_countryName && m_banksSubscription.active()) {
        renderBankPart();
        return;
    }
    m_countryName = country;
    m_banksSubscription.cancel();
    m_banks = AsyncValue<QList<SupportedBank>>::loading();
    m_banksSubscription = m_cells.listen(
        supportedBanksProvider(country), this, [this, country](const auto& banks) { onBanks(country, banks); }, true);
}

void CreateBankAccountScreen::onBanks(const QString& country, const AsyncValue<QList<SupportedBank>>& banks) {
    if (country != m_countryName) return;
    m_banks = banks;
    fillBankBox();
    renderBankPart();
}

bool CreateBankAccountScreen::banksAvailable() const {
    // Only a loaded empty list counts as "no banks": while loading or after a failure the
    // picker stays, so a slow read never forces typing.
    return !(m_banks.state() == AsyncValue<QList<SupportedBank>>::State::Data && m_banks.value().isEmpty());
}

void CreateBankAccountScreen::fillBankBox() {
    m_bank->clear();
    const QList<SupportedBank>* banks = m_banks.valueOrNull();
    if (!banks || m_banks.hasError()) return;
    const QIcon fallback = logoIcon({});
    auto& loader = BankLogoLoader::shared();
    for (const SupportedBank& bank : *banks) {
        const QString address = bank.logoUrl().value_or(QString());
        const QImage logo = address.isEmpty() ? QImage() : loader.image(address);
        m_bank->addItem(logo.isNull() ? fallback : logoIcon(logo), bank.name());
        m_bank->setItemData(m_bank->count() - 1, address, logoRole);
    }
    m_bank->setCurrentIndex(-1);
}

void CreateBankAccountScreen::onLogoLoaded(const QString& address, bool ok) {
    if (!ok) return;
    const QImage logo = BankLogoLoader::shared().image(address);
    for (int i = 0; i < m_bank->count(); ++i)
        if (m_bank->itemData(i, logoRole).toString() == address) m_bank->setItemIcon(i, logoIcon(logo));
}

void CreateBankAccountScreen::renderBankPart() {
    const bool available = banksAvailable();
    const bool typed = !available || m_manual;
    m_manualLabel->setVisible(typed);
    m_manualName->setVisible(typed);
    m_toList->setVisible(typed && available);
    if (!typed) setFieldError(m_manualError, {});
    m_bankLabel->setVisible(!typed);
    m_banksLoading->setVisible(!typed && m_banks.isLoading());
    m_banksError->setVisible(!typed && m_banks.hasError());
    if (m_banks.hasError()) {
        m_banksError->setText(tx("error") + QStringLiteral(": ") + failureText(m_banks.error()));
        setLabelColor(m_banksError, NeumorphicTheme::errorText());
    }
    m_bank->setVisible(!typed && m_banks.state() == AsyncValue<QList<SupportedBank>>::State::Data);
    m_toManual->setVisible(!typed);
    if (typed) setFieldError(m_bankError, {});
}

bool CreateBankAccountScreen::validate() {
    const bool typed = !banksAvailable() || m_manual;
    setFieldError(m_manualError, typed && m_manualName->text().isEmpty() ? tx("enter_bank_name") : QString());
    setFieldError(m_bankError, !typed && !m_selectedBank ? tx("select_bank_error") : QString());
    // Blanks count as a name here, as they do for the ledger code.
    setFieldError(m_accountNameError, m_accountName->text().isEmpty() ? tx("enter_account_name") : QString());
    return fieldErrors().isEmpty();
}

void CreateBankAccountScreen::setBusy(bool busy) {
    m_busy = busy;
    m_save->setEnabled(!busy);
}

QCoro::Task<> CreateBankAccountScreen::handleSave() {
    // A second press while the first runs would open the account twice.
    if (m_busy || !m_company) co_return;
    if (!validate()) co_return;
    const bool typed = m_manual || !m_selectedBank;
    const QString bankName = typed ? m_manualName->text().trimmed() : m_selectedBank->name();
    if (bankName.isEmpty()) {
        SnackBar::show(this, tx("enter_or_select_bank"), SnackBar::Kind::Error);
        co_return;
    }
    NewBankAccount account{
        .accountName = m_accountName->text(),
        .accountNumber = m_accountNumber->text().trimmed(),
        .accountType = m_type->currentData().toString(),
        .bankId = m_manual || !m_selectedBank ? std::nullopt : std::optional<QString>(m_selectedBank->id()),
        .bankName = bankName,
        .companyId = m_company->id(),
        .currency = m_currency->currentText(),
        .dailyReceiveLimit = amountOrZero(m_receiveLimit),
        .dailySendLimit = amountOrZero(m_sendLimit),
        .manualBankName = m_manual ? std::optional<QString>(m_manualName->text().trimmed()) : std::nullopt,
        .openingBalance = amountOrZero(m_opening),
    };
    QPointer<CreateBankAccountScreen> self(this);
    setBusy(true);
    const auto repo = m_cells.read(bankingRepositoryProvider);
    std::exception_ptr failure;
    try {
        co_await repo->create(std::move(account));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setBusy(false);
    if (failure) {
        SnackBar::show(this, failureText(failure), SnackBar::Kind::Error);
        co_return;
    }
    leave();
}

void CreateBankAccountScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    // A save that ends after the user went elsewhere must not take the new page away.
    if (!router->isShowing(this)) return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/banking"));
}

void CreateBankAccountScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
