#include "features/contacts/screens/contacts_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_routes.h"
#include "core/state/current_company.h"
#include "core/state/guided_tour.h"
#include "core/utils/app_exception.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/widgets/contact_style.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

constexpr int phoneWidth = 115;

QWidget* contactCard(const ContactSummary& c, const QColor& color) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new LetterAvatar(avatarLetter(c.name), color, 20, 0.2, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new TextLabel(c.name, 15, QFont::Bold, TextLabel::Tone::Primary, content);
    name->setObjectName(QStringLiteral("contactName"));
    name->setElided(true);
    texts->addWidget(name);
    if (!c.email.isEmpty()) {
        auto* email = new TextLabel(c.email, 12, QFont::Normal, TextLabel::Tone::Secondary, content);
        email->setObjectName(QStringLiteral("contactEmail"));
        email->setElided(true);
        texts->addWidget(email);
    }
    row->addLayout(texts, 1);
    // A fixed column, so phones line up from card to card.
    auto* phone = new TextLabel(c.phone, 13, QFont::Normal, TextLabel::Tone::Primary, content);
    phone->setObjectName(QStringLiteral("contactPhone"));
    phone->setElided(true);
    phone->setFixedWidth(phoneWidth);
    phone->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    phone->setVisible(!c.phone.isEmpty());
    row->addWidget(phone);
    content->setMinimumHeight(44);
    return content;
}

}  // namespace

ContactsListScreen::ContactsListScreen(CellContainer& cells, QString kind, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_kind(std::move(kind)) {
    setObjectName(QStringLiteral("ContactsListScreen"));
    const QColor color = contactColor(m_kind);

    m_header = new ScreenHeader(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(0);
    m_search = new SearchField(content);
    column->addWidget(m_search);
    m_add = new ColorButton({}, color, content);
    m_add->setObjectName(QStringLiteral("addContactButton"));
    column->addWidget(m_add);
    m_list = new CardList;
    m_listBody = new StateStack(m_list, AppIcon::People);
    column->addWidget(m_listBody, 1);

    // Lists read best at a bounded width; the column stays centred in wide windows.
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

    // The cell mirrors the box shown now; a new list starts with an empty box and no filter.
    m_cells.set(contactSearchProvider, QString());
    connect(m_search, &SearchField::textChanged, this, [this](const QString& text) { m_cells.set(contactSearchProvider, text); });
    m_search->lineEdit()->installEventFilter(this);
    // Enter or Down in the search field moves into the list.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, m_list, &CardList::focusFirst);
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        m_cells.read(routerProvider)->push(m_kind == supplierKind ? QStringLiteral("/suppliers/create")
                                                                 : QStringLiteral("/customers/create"));
    });
    connect(m_list, &CardList::activated, this, [this](const QString& id) {
        m_cells.read(routerProvider)->push((m_kind == supplierKind ? QStringLiteral("/suppliers/detail/")
                                                                   : QStringLiteral("/customers/detail/")) + id);
    });
    connect(m_list, &CardList::swiped, this, [this](const QString& id) {
        auto repository = m_cells.read(contactsRepositoryProvider);
        // Not awaited and not reported: the watched list drops the row.
        if (m_kind == supplierKind)
            repository->deleteSupplier(id);
        else
            repository->deleteCustomer(id);
    });

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    connect(m_search, &SearchField::textChanged, this, [this] { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &ContactsListScreen::retranslate);
    retranslate();
    companyChanged();
}

void ContactsListScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx(m_kind == supplierKind ? "suppliers" : "customers"));
    m_search->setHint(tx("search"));
    m_add->setText(tx(m_kind == supplierKind ? "edit_supplier" : "create_customer"));
    companyChanged();
    contactsChanged();
}

void ContactsListScreen::companyChanged() {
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
    const QString id = company.value()->id();
    if (id == m_companyId) return;
    m_companyId = id;
    m_hasRows = false;
    m_contactsSubscription.cancel();
    if (m_kind == supplierKind)
        m_contactsSubscription = m_cells.listen(suppliersStreamProvider(id), this, [this](const auto&) { contactsChanged(); });
    else
        m_contactsSubscription = m_cells.listen(customersStreamProvider(id), this, [this](const auto&) { contactsChanged(); });
    contactsChanged();
    maybeStartTour();
}

void ContactsListScreen::contactsChanged() {
    if (m_companyId.isEmpty()) return;
    std::exception_ptr error;
    std::optional<QList<ContactSummary>> rows;
    auto take = [&](const auto& value) {
        if (value.hasError()) {
            error = value.error();
        } else if (value.hasValue()) {
            QList<ContactSummary> summaries;
            summaries.reserve(value.value().size());
            for (const auto& row : value.value()) summaries.append(contactSummary(row));
            rows = std::move(summaries);
        }
    };
    if (m_kind == supplierKind)
        take(m_cells.read(suppliersStreamProvider(m_companyId)));
    else
        take(m_cells.read(customersStreamProvider(m_companyId)));
    if (error) {
        m_hasRows = false;
        m_listBody->showMessage(tx("error") + QStringLiteral(": ") + failureText(error));
        return;
    }
    if (!rows) {
        m_listBody->showBusy();
        return;
    }
    m_all = std::move(*rows);
    m_hasRows = true;
    render();
    maybeStartTour();
}

void ContactsListScreen::render() {
    if (!m_hasRows) return;
    // The box's own text, never a search left over from another list.
    QList<ContactSummary> shown = filterContacts(m_all, m_search->text());
    if (shown.isEmpty()) {
        m_shown.clear();
        m_list->setRows({});
        m_listBody->showMessage(tx("no_contacts_found"));
        return;
    }
    m_listBody->showContent();
    if (shown == m_shown && !m_list->rows().isEmpty()) return;
    m_shown = std::move(shown);
    const QColor color = contactColor(m_kind);
    QList<CardRow*> rows;
    rows.reserve(m_shown.size());
    for (const ContactSummary& c : m_shown) {
        auto* row = new CardRow(contactCard(c, color), c.id);
        row->setDeletable(true);
        row->setAccessibleName(c.name);
        rows.append(row);
    }
    m_list->setRows(rows);
}

bool ContactsListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        m_list->focusFirst();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContactsListScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    maybeStartTour();
}

void ContactsListScreen::maybeStartTour() {
    // Only the customer list has a tour, started once its add button is on screen and the
    // customers are known: with customers already there, "add your first customer" is met.
    if (m_tourTried || m_kind != customerKind || !isVisible() || !m_body->isShowingContent() || !m_hasRows) return;
    m_tourTried = true;
    QTimer::singleShot(0, this, [this] {
        auto& flag = m_cells.notifier(contactsWalkthroughProvider);
        if (flag.state()) return;
        if (!m_all.isEmpty()) {
            flag.complete();
            return;
        }
        try {
            ShowcaseHost* host = ShowcaseHost::of(this);
            if (!host) throw std::runtime_error("no showcase host in this window");
            host->start({{m_add, tx("add_customer_tooltip")}});
        } catch (const std::exception& e) {
            qDebug().noquote() << "[Showcase] Contacts list notice: " + QString::fromUtf8(e.what());
        }
        flag.complete();
    });
}

}  // namespace kesto
