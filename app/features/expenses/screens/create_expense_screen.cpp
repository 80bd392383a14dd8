/*
 * Builds the form for recording an expense and saves what was entered. The constructor lays out
 * the widgets and then listens for the current company; once that is known, onCompany starts
 * watching its expense categories and bank accounts. Each change of those lists brings m_category
 * and m_bankAccount back in line with what is on offer. The save button ties the rest together:
 * check tests the input, save copies it and hands it to the repository, and after success the
 * screen leaves. save relies on check having passed, because it uses the chosen category and bank
 * account without testing them.
 */
#include "features/expenses/screens/create_expense_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/routing/way_back.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/banking/data/banking_providers.h"
#include "features/expenses/data/expense_texts.h"
#include "features/expenses/data/expenses_providers.h"
#include "features/expenses/widgets/expense_category_grid.h"
#include "features/expenses/widgets/expense_style.h"
#include "shared/utils/acting_user.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/async_combo_field.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/unsaved_input.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

namespace {

constexpr int maxWidth = 720;

// A small blue mark and a bold title over one part of the form.
QWidget* sectionTitle(ExpenseIcon icon, TextLabel* title) {
    // The row is created without a parent and gets one when the caller adds it to a layout. It
    // also takes over the title, so a caller may keep the pointer to change the text later, as the
    // amount title does.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(NeumorphicBox::shadowMargin + 2, 8, NeumorphicBox::shadowMargin + 2, 0);
    h->setSpacing(8);
    auto* mark = new QLabel(row);
    mark->setPixmap(expenseIconPixmap(icon, AccentColors::sectionIcon(), 18));
    h->addWidget(mark);
    title->setParent(row);
    h->addWidget(title, 1);
    return row;
}

TextLabel* boldTitle(const QString& text) { return new TextLabel(text, 15, QFont::Bold, TextLabel::Tone::Primary); }

NeumorphicBox* inset(QWidget* child) {
    auto* box = new NeumorphicBox(child);
    box->setPressed(true);
    box->setRadius(12);
    box->setInsets(QMargins(14, 6, 14, 6));
    return box;
}

}  // namespace

// The date starts as today, so there is a valid date to save even if the user never touches the
// date field.
CreateExpenseScreen::CreateExpenseScreen(CellContainer& cells, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_date(QDate::currentDate()) {
    setObjectName(QStringLiteral("CreateExpenseScreen"));
    // The expense screens speak fixed English; only the direction follows the language.
    m_header = new ScreenHeader(this);
    m_header->setTitle(QStringLiteral("Record Expense"));
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, &CreateExpenseScreen::leave);

    auto* page = new QWidget;
    page->setMaximumWidth(maxWidth);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 4, 16, 24);
    column->setSpacing(8);

    // Category.
    column->addWidget(sectionTitle(ExpenseIcon::Receipt, boldTitle(QStringLiteral("Expense Category"))));
    m_grid = new ExpenseCategoryGrid;
    m_grid->setObjectName(QStringLiteral("categoryGrid"));
    // Stands in for the grid when the company has no expense accounts; onCategories shows one of
    // the two and hides the other.
    m_emptyCategories = new QWidget;
    {
        auto* v = new QVBoxLayout(m_emptyCategories);
        v->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget;
        auto* iv = new QVBoxLayout(inner);
        iv->setSpacing(8);
        auto* icon = new QLabel(inner);
        icon->setPixmap(appIcon(AppIcon::Category, NeumorphicTheme::colors().textSecondary, 40).pixmap(40, 40));
        icon->setAlignment(Qt::AlignCenter);
        iv->addWidget(icon);
        auto* text = new TextLabel(QStringLiteral("No expense categories found."), 14, QFont::Normal, TextLabel::Tone::Secondary, inner);
        text->setAlignment(Qt::AlignCenter);
        iv->addWidget(text);
        auto* add = new QPushButton(QStringLiteral("Add Category"), inner);
        add->setObjectName(QStringLiteral("addCategoryButton"));
        add->setFlat(true);
        add->setIcon(appIcon(AppIcon::Plus, QColor(NeumorphicTheme::brandColor), 18));
        add->setCursor(Qt::PointingHandCursor);
        // An account created there comes back through the categories stream, so nothing has to be
        // reloaded on return.
        connect(add, &QPushButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/accounts/create")); });
        iv->addWidget(add, 0, Qt::AlignHCenter);
        auto* box = new NeumorphicBox(inner);
        box->setInsets(QMargins(16, 16, 16, 16));
        v->addWidget(box);
    }
    auto* categoryBody = new QWidget;
    auto* cb = new QVBoxLayout(categoryBody);
    cb->setContentsMargins(4, 4, 4, 4);
    cb->addWidget(m_grid);
    cb->addWidget(m_emptyCategories);
    // The categories have their own state stack, apart from m_body, so while they load or fail the
    // rest of the form stays in view.
    m_categories = new StateStack(categoryBody);
    m_categories->setMinimumHeight(80);
    column->addWidget(m_categories);

    // Amount.
    m_amountTitle = boldTitle({});
    column->addWidget(sectionTitle(ExpenseIcon::Payment, m_amountTitle));
    m_amountField = new AmountField({});
    m_amountField->setObjectName(QStringLiteral("expenseAmountField"));
    m_amountField->setCaptionVisible(false);
    m_amountField->setHint(QStringLiteral("0.00"));
    m_amount = m_amountField->lineEdit();
    m_amount->setObjectName(QStringLiteral("expenseAmount"));
    // Thousands commas are welcome here: the field is read by parseExpenseAmount, not value().
    m_amount->setMaxLength(24);
    column->addWidget(m_amountField);

    // Date.
    column->addWidget(sectionTitle(ExpenseIcon::Calendar, boldTitle(QStringLiteral("Date"))));
    m_dateField = new DateField({});
    m_dateField->setObjectName(QStringLiteral("expenseDate"));
    m_dateField->setCaptionVisible(false);
    m_dateField->setDisplayFormat(QStringLiteral("dd / MM / yyyy"));
    m_dateField->setRange(firstDate, lastDate);
    // An invalid date is ignored and m_date keeps the last valid one. Together with the same test
    // in setSelectedDate this keeps m_date valid at all times, which save counts on when it
    // formats it.
    connect(m_dateField, &DateField::dateChanged, this, [this](const QDate& date) {
        if (date.isValid()) m_date = date;
    });
    column->addWidget(m_dateField);

    // Description.
    column->addWidget(sectionTitle(ExpenseIcon::Notes, boldTitle(QStringLiteral("Description (Optional)"))));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("expenseDescription"));
    m_description->setPlaceholderText(QStringLiteral("e.g. Paid electricity bill for June"));
    // Tab moves on to the next field instead of putting a tab character into the description.
    m_description->setTabChangesFocus(true);
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 7px 10px; }"));
    // Room for two lines of text: with a line spacing of 17 pixels the field is 2 * 17 + 16 = 50
    // pixels high.
    m_description->setFixedHeight(2 * m_description->fontMetrics().lineSpacing() + 16);
    column->addWidget(inset(m_description));

    // Paid from.
    column->addWidget(sectionTitle(ExpenseIcon::Bank, boldTitle(QStringLiteral("Paid From"))));
    auto* choices = new QWidget;
    auto* cr = new QHBoxLayout(choices);
    cr->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
    m_cash = new QRadioButton(QStringLiteral("Cash"), choices);
    m_cash->setObjectName(QStringLiteral("paidFromCash"));
    m_bank = new QRadioButton(QStringLiteral("Bank"), choices);
    m_bank->setObjectName(QStringLiteral("paidFromBank"));
    // Checked before the toggled handlers are connected. Otherwise setPaidFrom would run now and
    // touch m_bankSection, which is created further down.
    m_cash->setChecked(true);
    auto* group = new QButtonGroup(choices);
    group->addButton(m_cash);
    group->addButton(m_bank);
    cr->addWidget(m_cash, 1);
    cr->addWidget(m_bank, 1);
    column->addWidget(choices);
    // A switch toggles both buttons, one off and one on; reacting only to the one turned on gives
    // a single setPaidFrom call per switch.
    connect(m_cash, &QRadioButton::toggled, this, [this](bool on) { if (on) setPaidFrom(QStringLiteral("cash")); });
    connect(m_bank, &QRadioButton::toggled, this, [this](bool on) { if (on) setPaidFrom(QStringLiteral("bank")); });

    m_bankSection = new QWidget;
    auto* bs = new QVBoxLayout(m_bankSection);
    bs->setContentsMargins(0, 0, 0, 0);
    bs->setSpacing(6);
    m_bankField = new AsyncComboField({}, m_bankSection);
    m_bankField->setErrorWord(QStringLiteral("Error"));
    m_bankField->comboBox()->setObjectName(QStringLiteral("expenseBankBox"));
    bs->addWidget(m_bankField);
    // A row number is an index into m_bankList, which onBanks fills from the same value as the
    // combo box. The range test covers "no row" (-1) and a list that has been emptied meanwhile.
    connect(m_bankField, &AsyncComboField::activated, this, [this](int row) {
        if (row >= 0 && row < m_bankList.size()) m_bankAccount = m_bankList.at(row);
    });
    m_noBanks = new QWidget(m_bankSection);
    {
        auto* h = new QHBoxLayout(m_noBanks);
        h->setContentsMargins(8, 4, 8, 4);
        auto* mark = new QLabel(m_noBanks);
        mark->setPixmap(expenseIconPixmap(ExpenseIcon::Info, AccentColors::notice(), 20));
        h->addWidget(mark);
        m_bankNotice = new TextLabel(QStringLiteral("No bank accounts. Please add one first."), 14, QFont::Normal,
                                     TextLabel::Tone::Primary, m_noBanks);
        m_bankNotice->setObjectName(QStringLiteral("noBanksNotice"));
        h->addWidget(m_bankNotice, 1);
    }
    bs->addWidget(m_noBanks);
    // Hidden to match the preselected "Cash"; setPaidFrom shows it once "Bank" is chosen.
    m_bankSection->hide();
    column->addWidget(m_bankSection);

    m_save = new SaveButton(QStringLiteral("Save Expense"), AccentColors::expense());
    m_save->setObjectName(QStringLiteral("saveExpenseButton"));
    // The box shadow is drawn within the widget's own width, so its margin is added on both sides
    // to leave a button face of 260 pixels.
    m_save->setFixedWidth(260 + 2 * NeumorphicBox::shadowMargin);
    column->addSpacing(10);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_save->setCheck([this] { return check(); });
    m_save->setTask([this]() { return save(); });
    m_save->setDone(m_cells.read(routerProvider).get(), [this] {
        m_unsaved->clear();  // saved: nothing is lost by leaving
        leave();
    });
    // Enter in the amount field goes through the button as well, so it gets the same check and the
    // same guard against a second save.
    connect(m_amount, &QLineEdit::returnPressed, m_save, &SaveButton::press);

    // Centres the page in a wide window. The page takes width first, up to maxWidth, and the two
    // stretches share what is left: in a view 1000 pixels wide, 140 pixels on each side.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(0);
    centring->addWidget(page, 1);
    centring->addStretch(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(centred);
    m_body = new StateStack(scroll);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    m_unsaved = new UnsavedInput(this);
    connect(m_grid, &ExpenseCategoryGrid::selected, this, [this](const Account& a) { m_category = a; });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] { setLayoutDirection(textDirection()); });
    setLayoutDirection(textDirection());
    setSelectedDate(m_date);
    m_body->showBusy();
    // Listening comes last because onCompany uses the title, the amount field and both state
    // stacks, which must exist by then.
    m_cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

QString CreateExpenseScreen::messageShown() const { return m_body->message(); }
QString CreateExpenseScreen::categoriesMessage() const { return m_categories->message(); }
bool CreateExpenseScreen::isSaving() const { return m_save->isBusy(); }
QComboBox* CreateExpenseScreen::bankBox() const { return m_bankField->comboBox(); }

// An invalid date leaves both the field and m_date as they were. If setting the field reports a
// change, the handler only stores the same date again.
void CreateExpenseScreen::setSelectedDate(const QDate& date) {
    if (!date.isValid()) return;
    m_date = date;
    m_dateField->setDate(date);
}

// Runs on every change of the current company. The currency texts are refreshed each time, while
// the two lists are watched anew only when the company id differs.
void CreateExpenseScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    const auto shown = showCompanyState(m_body, company, {QStringLiteral("Error"), QStringLiteral("No business found.")});
    // An update that carries an error, or no value, does not overwrite the company already held.
    if (company.hasValue() && !company.hasError()) m_company = shown;
    if (!shown) return;
    m_amountTitle->setText(QStringLiteral("Amount (") + m_company->baseCurrency() + QLatin1Char(')'));
    m_amountField->setCurrency(CurrencyUtils::getSymbol(m_company->baseCurrency()));
    // The same company can arrive again with changed data. If its base currency goes from EUR to
    // USD, the title above now reads "Amount (USD)" and the running watches stay in place.
    if (m_watchedCompany == m_company->id()) return;
    // Set before the calls below, since onCategories and onBanks use this id to pick the stream
    // they read.
    m_watchedCompany = m_company->id();
    m_categoriesWatch =
        m_cells.listen(expenseTypeAccountsStreamProvider(m_watchedCompany), this, [this](const auto&) { onCategories(); });
    m_banksWatch = m_cells.listen(bankAccountsStreamProvider(m_watchedCompany), this, [this](const auto&) { onBanks(); });
    // Called directly once, so that the current state, whether loading, failed or filled, shows at
    // once instead of after the next change.
    onCategories();
    onBanks();
}

// Reads the cell itself rather than taking a value, so the listener and onCompany can both call
// it. The error is tested first: a value that also carries an error shows the message.
void CreateExpenseScreen::onCategories() {
    const auto value = m_cells.read(expenseTypeAccountsStreamProvider(m_watchedCompany));
    if (value.hasError()) {
        m_categories->showMessage(QStringLiteral("Error loading categories: ") + failureText(value.error()));
        return;
    }
    if (!value.hasValue()) {
        m_categories->showBusy();
        return;
    }
    const QList<Account>& accounts = value.value();
    m_grid->setVisible(!accounts.isEmpty());
    m_emptyCategories->setVisible(accounts.isEmpty());
    // The first category is chosen until another is.
    QString selected = m_category ? m_category->id() : QString();
    bool listed = false;
    for (const Account& a : accounts) listed = listed || a.id() == selected;
    // A choice survives an update as long as its account is still listed. If it was removed, or
    // belongs to the previous company, the first account in code order takes its place; with an
    // empty list nothing is chosen and check refuses to save.
    if (!listed) {
        m_category = accounts.isEmpty() ? std::nullopt : std::optional<Account>(accounts.first());
        selected = m_category ? m_category->id() : QString();
    }
    // Handed over after the choice is settled, so the category marked in the grid is the one save
    // will charge.
    m_grid->setAccounts(accounts, selected);
    m_categories->showContent();
}

// Refills the bank box and then takes m_bankAccount from the selected row, so that the account
// held matches the latest list.
void CreateExpenseScreen::onBanks() {
    const auto value = m_cells.read(bankAccountsStreamProvider(m_watchedCompany));
    const QString chosen = m_bankAccount ? m_bankAccount->id() : QString();
    const bool ready = m_bankField->showRows(value, [](const BankAccount& b) { return b.bankName() + QStringLiteral(" — ") + b.accountName(); }, chosen);
    // Emptied while the accounts are not ready, so a row number cannot pick an account from an
    // outdated list.
    m_bankList = ready ? value.value() : QList<BankAccount>();
    // The notice replaces the box only when the accounts have loaded and there are none; while
    // they are not ready the box stays visible.
    m_noBanks->setVisible(ready && m_bankList.isEmpty());
    m_bankField->setVisible(!ready || !m_bankList.isEmpty());
    if (!ready) return;
    // The first account pays until another is chosen.
    if (m_bankField->selectedRow() < 0 && !m_bankList.isEmpty()) bankBox()->setCurrentIndex(0);
    const int row = m_bankField->selectedRow();
    m_bankAccount = row < 0 ? std::nullopt : std::optional<BankAccount>(m_bankList.at(row));
}

// Switching to cash only hides the bank section. The chosen account is kept for a switch back, and
// save passes it on only when the bank pays.
void CreateExpenseScreen::setPaidFrom(const QString& paidFrom) {
    m_paidFrom = paidFrom;
    m_bankSection->setVisible(paidFrom == QLatin1String("bank"));
}

// Stops at the first problem, so one message shows at a time. "1,250.50" passes the amount test,
// while "0.004" fails it because nothing is left once it is taken to the cent.
bool CreateExpenseScreen::check() {
    const std::optional<double> amount = parseExpenseAmount(m_amount->text());
    if (!amount) {
        SnackBar::show(this, QStringLiteral("Please enter a valid amount."), SnackBar::Kind::Error);
        return false;
    }
    if (!m_category) {
        SnackBar::show(this, QStringLiteral("Please select an expense category."), SnackBar::Kind::Error);
        return false;
    }
    // This also catches a company without bank accounts, where m_bankAccount stays empty.
    if (m_paidFrom == QLatin1String("bank") && !m_bankAccount) {
        SnackBar::show(this, QStringLiteral("Please select a bank account."), SnackBar::Kind::Error);
        return false;
    }
    return true;
}

QCoro::Task<> CreateExpenseScreen::save() {
    // Runs inside the save button, which ignores presses while it runs and shows a failure
    // (such as the daily sending limit) in red, the input kept for another try.
    const bool fromBank = m_paidFrom == QLatin1String("bank");
    const QString typed = m_description->toPlainText();
    // After the first co_await only locals are used: this pointer, the expense and what the calls
    // return. Edits made in the form while the save runs therefore do not reach the expense being
    // saved.
    CellContainer* cells = &m_cells;
    // The company and the user are filled in after the waits below. An empty description becomes
    // the category's name, so the list and the ledger lines have a text. The 0.0 is only a
    // fallback, as check has already parsed the same field.
    NewExpense expense{.accountId = m_category->id(),
                       .amount = parseExpenseAmount(m_amount->text()).value_or(0.0),
                       .bankAccountId = fromBank ? std::optional<QString>(m_bankAccount->id()) : std::nullopt,
                       .description = typed.isEmpty() ? m_category->name() : typed,
                       .expenseDate = m_date.toString(Qt::ISODate).left(10),
                       .paidFrom = m_paidFrom};
    const Company company = co_await currentCompanyFuture(*cells);
    const std::optional<User> user = co_await actingUser(*cells->read(databaseProvider));
    // Thrown before the repository is called, so nothing has been written.
    if (!user) throw std::runtime_error("No user found. Please complete onboarding.");
    expense.companyId = company.id();
    expense.createdBy = user->id();
    co_await cells->read(expensesRepositoryProvider)->create(expense);
}

// The one way out, shared by the back button, the keys and a finished save.
void CreateExpenseScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    // Another page may lie on top, such as the one for adding a category; popping then would close
    // that page instead of this one.
    if (!router->isShowing(this)) return;
    // With unsaved input the user is asked first.
    std::weak_ptr<AppRouter> weak = router;
    // The answer may come later, after the user has been asked. By then the router may be gone or
    // another page showing, so it is held weakly and both are tested again.
    whenMayLeave(this, [this, weak] {
        const auto router = weak.lock();
        if (!router || !router->isShowing(this)) return;
        // Goes back to the page the form was opened from; if there is none to return to, it opens
        // the expense list.
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/expenses"));
    });
}

// Gets the keys that the focused field did not use itself. Alt must be the only modifier, so
// Alt+Shift+Left does not leave.
void CreateExpenseScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kesto
