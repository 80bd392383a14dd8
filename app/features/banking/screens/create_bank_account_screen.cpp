/*
 * Runs the form that creates a bank account, from loading its choices to leaving the page. The
 * first company to arrive fills in currency and country; setCountry then subscribes to that
 * country's banks, and onBanks fills the picker and decides between picking and typing. Both ways
 * of naming a bank exist as widgets all the time, and renderBankPart shows one of them according
 * to m_banks and m_manual. Saving goes through the button's check, which calls validate, then its
 * task, which hands the account to the repository, and ends in leave. Logos load on their own and
 * reach the picker's rows by address.
 */
#include "features/banking/screens/create_bank_account_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/amount_parser.h"
#include "core/utils/country_utils.h"
#include "features/banking/data/bank_logo_loader.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "features/banking/widgets/banking_parts.h"
#include "core/theme/neumorphic_box.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractItemView>
#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Holds each row's logo address, which the delegate reads to request the image and onLogoLoaded
// reads to find the rows it belongs to.
constexpr int logoRole = Qt::UserRole + 1;
constexpr int itemLogoSide = 22;

// The round logo (or bank icon) of a supported bank, for the drop-down's items.
QIcon logoIcon(const QImage& logo) {
    // Drawn at double density: 44 by 44 real pixels with a ratio of 2 make a 22 by 22 icon, and
    // the painter below works in those 22 units. The rectangle runs from 0.5 to 21.5, which leaves
    // half a unit free at each edge so the circle is not cut.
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
        // Only asks; the base class then paints the icon the row has now. The logo appears later,
        // when onLogoLoaded sets it on the row.
        if (!address.isEmpty()) BankLogoLoader::shared().request(address);
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 36 high, which leaves room around the 22 pixel logo even when the font
        // is small.
        size.setHeight(std::max(size.height(), 36));
        return size;
    }
};

// Whole amounts only; longer digit runs would not survive as doubles.
TextInputField* digitsField(const QString& objectName) {
    auto* field = new TextInputField({});
    QLineEdit* edit = field->lineEdit();
    edit->setObjectName(objectName);
    // The pattern also accepts an empty text, so the user can clear the field; validate reads that
    // as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    field->setNumeric(true);
    // Fifteen nines are still below 2^53 (9007199254740992), so every figure that fits is exact as
    // a double. With sixteen digits, 9999999999999999 would become 10000000000000000.
    edit->setMaxLength(15);
    edit->setText(QStringLiteral("0"));
    return field;
}

// A link-like button at the start side of the card, past the fields' shadow band.
QWidget* leadingRow(QWidget* button) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    h->addWidget(button);
    h->addStretch(1);
    return row;
}

// Two fields side by side in one row of the card.
QWidget* pairRow(QWidget* first, QWidget* second) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    h->addWidget(first, 1);
    h->addWidget(second, 1);
    return row;
}

// The callers here pass no parent; the layout in leadingRow gives the button one.
QPushButton* textButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 2px; font-weight: 600; }"
                                         "QPushButton:hover { text-decoration: underline; background: transparent; }")
                              .arg(NeumorphicTheme::isDark() ? QStringLiteral("#7EA6F4") : QColor(bankBlue).name()));
    return button;
}

// A text that does not parse turns into 0 with no sign to the caller. Use it only after validate,
// which has by then refused unreadable figures and accepted an empty field as 0.
double amountOrZero(const TextInputField* field) { return parseAmount(field->text()).value_or(0.0); }

}  // namespace

CreateBankAccountScreen::CreateBankAccountScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("CreateBankAccountScreen"));
    setSaveKey(QStringLiteral("save_bank_account"));
    saveButton()->setObjectName(QStringLiteral("saveBankAccount"));
    saveButton()->setColor(QColor(bankBlue));

    m_country = addField(new ComboField({}));
    m_country->comboBox()->setObjectName(QStringLiteral("bankCountry"));
    m_country->setLeadingIcon(AppIcon::Globe);
    for (const QString& name : CountryUtils::countryNames()) m_country->addItem(name);
    // The activated signal comes from the user's choice only, not from setCurrentIndex, so
    // onCompany has to call setCountry itself after it presets the box.
    connect(m_country->comboBox(), &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setCountry(m_country->comboBox()->itemText(index));
    });

    // Typed by hand.
    m_manualName = addField(new TextInputField({}));
    m_manualName->lineEdit()->setObjectName(QStringLiteral("manualBankName"));
    m_toList = textButton(nullptr);
    m_toList->setObjectName(QStringLiteral("backToBankList"));
    addToCard(leadingRow(m_toList));
    connect(m_toList, &QPushButton::clicked, this, [this] {
        // The bank picked earlier is kept while typing, so going back to the list brings that
        // choice back.
        m_manual = false;
        renderBankPart();
    });

    // Picked from the list.
    m_bank = addField(new AsyncComboField);
    QComboBox* bank = m_bank->comboBox();
    bank->setObjectName(QStringLiteral("bankPicker"));
    bank->setIconSize(QSize(itemLogoSide, itemLogoSide));
    bank->setItemDelegate(new BankItemDelegate(bank));
    bank->setMaxVisibleItems(10);
    connect(bank, &QComboBox::activated, this, [this](int index) {
        // Rows of the picker and entries of m_banks share their index. The guard covers a list
        // that is not loaded and an index outside it.
        const QList<SupportedBank>* banks = m_banks.valueOrNull();
        if (!banks || index < 0 || index >= banks->size()) return;
        // A copy, so the choice does not depend on m_banks, which the next reading replaces.
        m_selectedBank = banks->at(index);
        m_bank->field()->setError({});
        // The delegate asks only for rows painted in the open list. A bank chosen by keyboard with
        // the list closed has not passed through it, so its logo is requested here.
        const QString address = m_selectedBank->logoUrl().value_or(QString());
        if (!address.isEmpty()) BankLogoLoader::shared().request(address);
    });
    m_toManual = textButton(nullptr);
    m_toManual->setObjectName(QStringLiteral("bankNotInList"));
    addToCard(leadingRow(m_toManual));
    connect(m_toManual, &QPushButton::clicked, this, [this] {
        m_manual = true;
        renderBankPart();
        // Focus comes last, once renderBankPart has made the field visible.
        m_manualName->lineEdit()->setFocus();
    });
    // The loader is shared, so this also reports logos that were requested elsewhere; onLogoLoaded
    // matches them by address.
    connect(&BankLogoLoader::shared(), &BankLogoLoader::finished, this, &CreateBankAccountScreen::onLogoLoaded);

    m_accountName = addField(new TextInputField({}));
    m_accountName->lineEdit()->setObjectName(QStringLiteral("accountName"));
    m_accountNumber = addField(new TextInputField({}));
    m_accountNumber->lineEdit()->setObjectName(QStringLiteral("accountNumber"));

    m_type = new ComboField({});
    m_type->comboBox()->setObjectName(QStringLiteral("accountType"));
    // The translated text is for display; the plain code beside it is the row's data, which the
    // save task reads through currentData.
    for (const QString& t : {QStringLiteral("savings"), QStringLiteral("current")}) m_type->addItem(bankTypeText(t), t);
    m_currency = new ComboField({});
    m_currency->comboBox()->setObjectName(QStringLiteral("currency"));
    m_currency->setLeadingIcon(AppIcon::CurrencyExchange);
    for (const QString& code : CountryUtils::currencyCodes()) m_currency->addItem(code);
    addToCard(pairRow(m_type, m_currency));

    m_opening = addField(digitsField(QStringLiteral("openingBalance")));

    m_limitsHeading = new TextLabel({}, 16, QFont::Bold);
    m_limitsHeading->setContentsMargins(NeumorphicBox::shadowMargin + 4, 14, NeumorphicBox::shadowMargin + 4, 0);
    addToCard(m_limitsHeading);
    m_receiveLimit = digitsField(QStringLiteral("dailyReceiveLimit"));
    m_sendLimit = digitsField(QStringLiteral("dailySendLimit"));
    addToCard(pairRow(m_receiveLimit, m_sendLimit));

    saveButton()->setCheck([this] {
        // The company is tested first because the task reads its id without a further test.
        // validate also puts the error texts on the fields.
        if (!m_company || !validate()) return false;
        const bool typed = m_manual || !m_selectedBank;
        // validate accepts any text that is not empty, so a name of three spaces passes there;
        // trimmed, it is empty and is stopped here with a message.
        if (typed && m_manualName->text().trimmed().isEmpty()) {
            SnackBar::show(this, tx("enter_or_select_bank"), SnackBar::Kind::Error);
            return false;
        }
        return true;
    });
    saveButton()->setTask([this]() -> QCoro::Task<> {
        // A picked bank supplies its own id and name; a typed one has no id and takes the trimmed
        // text. m_manual goes first, because m_selectedBank may still hold an earlier pick. The
        // selected bank is read only when it is set.
        const bool typed = m_manual || !m_selectedBank;
        // The fields are read in full before the co_await below, so typing while the save runs
        // does not change the account being created.
        NewBankAccount account{
            .accountName = m_accountName->lineEdit()->text(),
            .accountNumber = m_accountNumber->text().trimmed(),
            .accountType = m_type->currentData().toString(),
            .bankId = typed ? std::nullopt : std::optional<QString>(m_selectedBank->id()),
            .bankName = typed ? m_manualName->text().trimmed() : m_selectedBank->name(),
            .companyId = m_company->id(),
            .currency = m_currency->currentText(),
            .dailyReceiveLimit = amountOrZero(m_receiveLimit),
            .dailySendLimit = amountOrZero(m_sendLimit),
            .manualBankName = m_manual ? std::optional<QString>(m_manualName->text().trimmed()) : std::nullopt,
            .openingBalance = amountOrZero(m_opening),
        };
        const auto repo = m_cells.read(bankingRepositoryProvider);
        co_await repo->create(std::move(account));
    });
    saveButton()->setDone(m_cells.read(routerProvider).get(), [this] { leave(); });
    // Enter in any field saves, as the form's button does.
    for (TextInputField* field : {m_manualName, m_accountName, m_accountNumber, m_opening, m_receiveLimit, m_sendLimit})
        submitOnEnter(field->lineEdit());
    for (QComboBox* box : {m_country->comboBox(), m_bank->comboBox(), m_type->comboBox(), m_currency->comboBox()})
        submitOnEnter(box);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateBankAccountScreen::retranslate);
    retranslate();
    pageView()->showBusy();
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

QComboBox* CreateBankAccountScreen::countryBox() const { return m_country->comboBox(); }
QComboBox* CreateBankAccountScreen::bankBox() const { return m_bank->comboBox(); }
QLineEdit* CreateBankAccountScreen::manualBankField() const { return m_manualName->lineEdit(); }
QLineEdit* CreateBankAccountScreen::accountNameField() const { return m_accountName->lineEdit(); }
QLineEdit* CreateBankAccountScreen::accountNumberField() const { return m_accountNumber->lineEdit(); }
QComboBox* CreateBankAccountScreen::typeBox() const { return m_type->comboBox(); }
QComboBox* CreateBankAccountScreen::currencyBox() const { return m_currency->comboBox(); }
QLineEdit* CreateBankAccountScreen::openingBalanceField() const { return m_opening->lineEdit(); }
QLineEdit* CreateBankAccountScreen::receiveLimitField() const { return m_receiveLimit->lineEdit(); }
QLineEdit* CreateBankAccountScreen::sendLimitField() const { return m_sendLimit->lineEdit(); }

// Fields are built with empty labels and get their texts here, so the constructor must call this
// once, and a new field needs its line here too. The bank part is left alone until onCompany has
// made the form ready.
void CreateBankAccountScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("create_account"));
    m_country->setLabel(QStringLiteral("Bank Country / Region"));
    m_manualName->setLabel(tx("bank_name"));
    m_toList->setText(tx("back_to_bank_list"));
    m_bank->setLabel(tx("select_bank"));
    m_bank->setPlaceholder(tx("select_bank"));
    m_toManual->setText(tx("bank_not_in_list"));
    m_accountName->setLabel(tx("account_name_hint"));
    m_accountNumber->setLabel(tx("account_number_optional"));
    m_type->setLabel(tx("account_type"));
    m_currency->setLabel(tx("currency"));
    m_opening->setLabel(tx("opening_balance"));
    m_limitsHeading->setText(tx("limits_optional"));
    m_receiveLimit->setLabel(tx("daily_receive_limit"));
    m_sendLimit->setLabel(tx("daily_send_limit"));
    if (m_formReady) renderBankPart();
}

QStringList CreateBankAccountScreen::fieldErrors() const {
    QStringList errors;
    // Visibility is asked relative to this screen, so the result is the same while the screen
    // itself is not on display. Whichever of the two bank fields is hidden does not count. The
    // amount fields are not in this list; validate keeps track of them itself.
    for (const FieldFrame* field : {static_cast<FieldFrame*>(m_manualName), static_cast<FieldFrame*>(m_bank->field()), static_cast<FieldFrame*>(m_accountName)})
        if (field->isVisibleTo(this) && !field->error().isEmpty()) errors.append(field->error());
    return errors;
}

void CreateBankAccountScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    // Loading or failing keeps the company the form had; a settled "none" clears it.
    const auto shown = showCompanyState(pageView(), company);
    if (company.hasValue() && !company.hasError()) m_company = shown;
    if (!shown) return;
    // The presets are applied once. A later company value must not overwrite what the user has
    // chosen or typed by then.
    if (m_formReady) return;
    m_formReady = true;
    // The company's own base currency is shown until another is picked.
    QComboBox* currency = m_currency->comboBox();
    // A base currency missing from the standard list is put at the top, so the lookup on the next
    // line finds a row. The country below is handled the same way, but added at the end.
    if (currency->findText(m_company->baseCurrency()) < 0) currency->insertItem(0, m_company->baseCurrency());
    currency->setCurrentIndex(currency->findText(m_company->baseCurrency()));
    const QString country = m_company->country();
    QComboBox* countries = m_country->comboBox();
    if (countries->findText(country) < 0) countries->addItem(country);
    countries->setCurrentIndex(countries->findText(country));
    setCountry(country);
}

// Switches the bank list to another country. The earlier pick goes in every case, even when the
// same country is chosen again, since it may not belong to the new list; with none selected, a
// country without banks is saved from the typed name.
void CreateBankAccountScreen::setCountry(const QString& country) {
    m_selectedBank.reset();
    m_bank->comboBox()->setCurrentIndex(-1);
    // The name alone is not enough: a company with an empty country would match the initial
    // m_countryName, and its list would not be requested. The running subscription shows that the
    // list was asked for.
    if (country == m_countryName && m_banksSubscription.active()) {
        renderBankPart();
        return;
    }
    // Name and loading state are set before listening. onBanks compares against the name, and the
    // loading state keeps the former country's banks from being picked meanwhile.
    m_countryName = country;
    m_banksSubscription.cancel();
    m_banks = AsyncValue<QList<SupportedBank>>::loading();
    m_banksSubscription = m_cells.listen(
        supportedBanksProvider(country), this, [this, country](const auto& banks) { onBanks(country, banks); }, true);
}

void CreateBankAccountScreen::onBanks(const QString& country, const AsyncValue<QList<SupportedBank>>& banks) {
    // A reading for a country the user has since left is ignored.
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
    // Without rows to show there is nothing to decorate, and m_banks.value() below must not be
    // reached.
    if (!m_bank->showRows(m_banks, &SupportedBank::name, {})) return;
    QComboBox* box = m_bank->comboBox();
    // Drawn once and shared by the rows whose logo is absent or not loaded yet.
    const QIcon fallback = logoIcon({});
    auto& loader = BankLogoLoader::shared();
    for (int i = 0; i < box->count(); ++i) {
        const QString address = m_banks.value().at(i).logoUrl().value_or(QString());
        const QImage logo = address.isEmpty() ? QImage() : loader.image(address);
        box->setItemIcon(i, logo.isNull() ? fallback : logoIcon(logo));
        // The address is stored even when the logo is already there. An empty one tells the
        // delegate not to ask.
        box->setItemData(i, address, logoRole);
    }
}

void CreateBankAccountScreen::onLogoLoaded(const QString& address, bool ok) {
    // After a failed load the rows keep the fallback icon.
    if (!ok) return;
    const QImage logo = BankLogoLoader::shared().image(address);
    QComboBox* box = m_bank->comboBox();
    // Goes through all rows without stopping at the first match, as several banks may have the
    // same logo address. An address from elsewhere matches no row.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i, logoRole).toString() == address) box->setItemIcon(i, logoIcon(logo));
}

// Three cases. A loaded but empty list shows the name field without the way back; a usable list
// with m_manual set shows the name field with it; otherwise the picker and its "not in list"
// button appear. m_manual is only read, so after a country without banks the next one shows the
// picker again, unless the user chose typing.
void CreateBankAccountScreen::renderBankPart() {
    const bool available = banksAvailable();
    const bool typed = !available || m_manual;
    m_manualName->setVisible(typed);
    m_toList->setVisible(typed && available);
    // The field being hidden loses its error, so an old message does not reappear when the user
    // switches back.
    if (!typed) m_manualName->setError({});
    m_bank->setVisible(!typed);
    m_toManual->setVisible(!typed);
    if (typed) m_bank->field()->setError({});
}

// Every field is checked without an early return, so one attempt to save shows all the errors
// together. It uses the same test for typing as renderBankPart, so the bank error lands on the
// field that is visible.
bool CreateBankAccountScreen::validate() {
    const bool typed = !banksAvailable() || m_manual;
    m_manualName->setError(typed && m_manualName->lineEdit()->text().isEmpty() ? tx("enter_bank_name") : QString());
    m_bank->field()->setError(!typed && !m_selectedBank ? tx("select_bank_error") : QString());
    // Blanks count as a name here, as they do for the ledger code.
    m_accountName->setError(m_accountName->lineEdit()->text().isEmpty() ? tx("enter_account_name") : QString());
    // Limits and the opening balance as typed: empty is 0, any other text must read and be a
    // figure the books keep to the cent.
    bool figures = true;
    auto check = [&figures](TextInputField* field, const NumberRule& rule) {
        const NumberReading read = readNumber(field->text(), rule);
        field->setError(read.ok() ? QString() : tx(read.error));
        // Once one figure fails, the flag stays false whatever the later ones give.
        figures = figures && read.ok();
    };
    check(m_receiveLimit, {.whenEmpty = 0.0});
    check(m_sendLimit, {.whenEmpty = 0.0});
    check(m_opening, {.negativeAllowed = true, .whenEmpty = 0.0});
    // Two sources are needed: fieldErrors covers the names and the bank, the flag covers the three
    // amounts. With both limits empty and an opening balance of 500, the figures read as 0, 0 and
    // 500 and pass.
    return fieldErrors().isEmpty() && figures;
}

void CreateBankAccountScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    // A save that ends after the user went elsewhere must not take the new page away.
    if (!router->isShowing(this)) return;
    // With a page beneath, the user returns to it; when the form is the only page there is nothing
    // to pop, so the account list is opened instead.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/banking"));
}

void CreateBankAccountScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Colours are read at each paint, so a repaint after a theme change is enough for the
    // background.
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
