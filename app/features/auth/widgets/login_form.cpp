/*
 * Runs a sign-in to the sync server behind two fields and an error box, and leaves the button and
 * the status text to the host. Busy state, status and error live in three members; refresh()
 * pushes them to the widgets and emits changed(), on which the host reads them again. submit()
 * starts signIn(), which asks the gate, logs in, pulls, activates the business and reloads the
 * shared cells. The form may vanish at any wait, and the setup decides whether the work then goes
 * on.
 */
#include "features/auth/widgets/login_form.h"

#include "core/database/app_database.h"
#include "core/services/cloud_sync_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

LoginForm::LoginForm(CellContainer& cells, LoginFormSetup setup, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_setup(std::move(setup)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_errorBox = new QWidget(this);
    m_errorBox->setObjectName(QStringLiteral("loginErrorBox"));
    auto* errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(14, 12, 14, 12);
    errorRow->setSpacing(10);
    errorRow->addWidget(new IconGlyph(AppIcon::Close, 20, [] { return moneyColors::expense(); }, m_errorBox), 0, Qt::AlignTop);
    m_errorLabel = new TextLabel({}, 14, QFont::Medium, TextLabel::Tone::Primary, m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("loginError"));
    m_errorLabel->setWordWrap(true);
    errorRow->addWidget(m_errorLabel, 1);
    // The box lines up with the fields' surfaces, which sit inside their shadow margins.
    auto* errorSlot = new QHBoxLayout;
    errorSlot->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    errorSlot->addWidget(m_errorBox);
    column->addLayout(errorSlot);
    column->addSpacing(12);

    m_email = new TextInputField(m_setup.emailLabel, AppIcon::Mail, this);
    if (!m_setup.emailHint.isEmpty()) m_email->lineEdit()->setPlaceholderText(m_setup.emailHint);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_email);
    column->addSpacing(8);
    m_password = new TextInputField(m_setup.passwordLabel, AppIcon::Lock, this);
    if (m_setup.passwordEye)
        m_eye = m_password->addPasswordEye();
    else
        m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &LoginForm::submit);
    setTabOrder(m_email->lineEdit(), m_password->lineEdit());
    restyle();
    refresh();
}

// Restyling from here doesn't loop: the style sheet is set on m_errorBox, so the StyleChange it
// causes goes to the box and its children, not to this form.
void LoginForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

// HexArgb keeps the 10 % alpha in the text; a plain name() would drop it and paint the box solid
// red. The object name in the selector keeps the border off the child widgets.
void LoginForm::restyle() {
    const QColor red = moneyColors::expense();
    QColor tint = red;
    tint.setAlphaF(0.10f);
    m_errorBox->setStyleSheet(QStringLiteral("QWidget#loginErrorBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                  .arg(tint.name(QColor::HexArgb), red.name()));
    m_errorLabel->setColor(red);
}

void LoginForm::refresh() {
    m_errorBox->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_email->setEnabled(!m_busy);
    m_password->setEnabled(!m_busy);
    emit changed();
}

void LoginForm::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void LoginForm::setError(const std::optional<QString>& text) {
    m_error = text;
    refresh();
}

void LoginForm::showFailure(const QString& message) {
    m_busy = false;
    m_error = message;
    m_status = m_setup.failed;
    refresh();
}

void LoginForm::submit() {
    if (m_busy) return;
    signIn();
}

// Without trimPassword a password of three spaces counts as filled in and is sent as it is; with
// it, the same input becomes empty and gives the emptyFields error.
QCoro::Task<> LoginForm::signIn() {
    QPointer<LoginForm> self(this);
    const QString email = m_email->text().trimmed();
    const QString password = m_setup.trimPassword ? m_password->text().trimmed() : m_password->text();
    if (email.isEmpty() || password.isEmpty()) {
        setError(m_setup.emptyFields);
        co_return;
    }
    // Copies: the form may be gone by the time they are needed.
    CellContainer* cells = &m_cells;
    const LoginFormSetup setup = m_setup;
    const std::function<QCoro::Task<bool>()> gate = m_gate;
    try {
        // Busy is set before the gate is asked, so a second Return during the wait is ignored by
        // submit(). The local copy keeps the gate's captures alive until it answers, even if the
        // form goes.
        if (gate) {
            setBusy(true);
            const bool open = co_await gate();
            if (!self) co_return;
            if (!open) {
                setBusy(false);
                co_return;
            }
        }
        // Set directly and not through the setters, so the host gets one changed() with the whole
        // new state.
        m_busy = true;
        m_error.reset();
        m_status = QStringLiteral("Signing in to cloud server...");
        refresh();

        const std::shared_ptr<CloudSyncService> sync = cells->read(cloudSyncServiceProvider);
        const std::shared_ptr<AccountService> accounts = cells->read(accountServiceProvider);
        const SyncResult login = co_await sync->login(email, password);
        if (!login.success) {
            if (self) showFailure(login.message);
            co_return;
        }
        if (!self && !setup.carriesOnWhenGone) co_return;
        if (self) {
            m_status = setup.syncing;
            refresh();
        }

        // A failed pull is only logged and doesn't end the sign-in; the host learns of it from the
        // argument of signedIn().
        const SyncResult pulled = co_await sync->syncNow(true);
        if (!pulled.success) qDebug().noquote() << setup.logTag + QStringLiteral(" Initial sync: ") + pulled.message;
        const std::optional<QString> companyId = co_await sync->getCompanyId();
        if (companyId && !companyId->isEmpty()) {
            const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
            const QString id = *companyId;
            QFuture<std::optional<Company>> reading = db->run([db, id](Connection& c) {
                const auto& t = db->companies();
                return Select(t).where(t.id().equals(id)).first(c);
            });
            const std::optional<Company> row = co_await reading;
            // The account is registered before it is made active, and only with a row to take it
            // from. With activateWithoutRow a missing row skips the first step but not the second.
            if (row) co_await accounts->ensureCurrentAccountRegistered(*row);
            if (row || setup.activateWithoutRow) {
                co_await accounts->setActiveAccount(id);
                cells->notifier(activeCompanyIdProvider).setActiveId(id);
            }
        }
        if (!self && !setup.carriesOnWhenGone) co_return;
        cells->invalidate(currentCompanyProvider);
        cells->invalidate(activeCompanyIdProvider);
        cells->invalidate(savedAccountsProvider);
        cells->invalidate(cloudSyncStatusProvider);
        // A run that carries on without its form ends here, with the cells already invalidated;
        // the rest touches members.
        if (!self) co_return;
        m_busy = false;
        refresh();
        // Emitted last, since a host may close the form in response and no member is used
        // afterwards.
        emit signedIn(pulled);
    } catch (...) {
        // A failing secure store (or anything else) must not leave the form locked.
        const QString text = failureText(std::current_exception());
        qDebug().noquote() << setup.logTag + QStringLiteral(" Login failed: ") + text;
        if (self) showFailure(text);
    }
}

}  // namespace kesto
