/*
 * Builds the new-item form, keeps its visible fields in step with the chosen type and saves the
 * result. User input changes m_type and m_track, and refresh() then redraws from those two. The
 * save button runs validate() first and save() after it; both read the fields through
 * typedNumbers(), so what was checked is what gets written. Saving and scanning are coroutines
 * that may resume after the form is gone: save() works from copies made before its first await,
 * and scanCode() tests a shared flag.
 */
#include "features/inventory/screens/create_item_screen.h"

#include "core/localization/app_localization.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/amount_parser.h"
#include "core/utils/app_exception.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_rules.h"
#include "features/inventory/widgets/item_type_style.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>

namespace kesto {

namespace {

// Entries of the type list: label key and stored type.
const std::pair<const char*, const char*> typeEntries[] = {{"product", "product"}, {"service", "service"}, {"other", "other_income"}};

// For text whose errors are not shown to the user: what cannot be parsed silently becomes the
// fallback.
double parsedOr(const QString& text, double fallback) { return parseAmount(text).value_or(fallback); }

}  // namespace

// Widgets are created with empty labels, then wired, and last filled by retranslate() and
// refresh(). Those two touch nearly every member widget, so they must stay after all the widgets
// exist.
CreateItemScreen::CreateItemScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent), m_type(productType) {
    setObjectName(QStringLiteral("CreateItemScreen"));
    m_typeField = addField(new ComboField({}));
    card()->setInsets(QMargins(12, 10, 12, 14));
    m_typeField->setObjectName(QStringLiteral("typeField"));
    // The stored type travels as item data, independent of the translated label, which
    // retranslate() sets by index. Items must therefore be added in the order of typeEntries.
    for (const auto& entry : typeEntries) m_typeField->addItem(QString(), QString::fromLatin1(entry.second));
    // trackRow() also creates m_trackSwitch, so it has to run before the switch is connected
    // further down.
    addToCard(trackRow());
    addDivider();

    m_code = addField(new TextInputField({}));
    m_code->setObjectName(QStringLiteral("codeField"));
    m_scan = new IconButton(AppIcon::QrScan, nullptr, 32);
    m_scan->setObjectName(QStringLiteral("scanButton"));
    m_scan->setToolTip(QStringLiteral("Scan Barcode"));
    m_scan->setAccessibleName(QStringLiteral("Scan Barcode"));
    // A camera button is for the mouse: Tab goes on from the code to the name.
    m_scan->setFocusPolicy(Qt::NoFocus);
    m_code->addTrailing(m_scan);
    m_name = addField(new TextInputField({}));
    m_name->setObjectName(QStringLiteral("nameField"));
    m_salePrice = new TextInputField({});
    m_salePrice->setObjectName(QStringLiteral("salePriceField"));
    m_purchasePrice = new TextInputField({});
    m_purchasePrice->setObjectName(QStringLiteral("purchasePriceField"));
    addRow({m_salePrice, m_purchasePrice});
    m_openingStock = addField(new TextInputField({}));
    m_openingStock->setObjectName(QStringLiteral("openingStockField"));
    // Matches the value an emptied field is read as, so clearing it and leaving it untouched both
    // give an opening stock of 1.
    m_openingStock->setText(QStringLiteral("1"));
    for (TextInputField* f : {m_salePrice, m_purchasePrice, m_openingStock}) f->setNumeric(true);
    saveButton()->setObjectName(QStringLiteral("saveItemButton"));

    connect(m_typeField, &ComboField::activated, this, [this](int) { setType(m_typeField->currentData().toString()); });
    // The flag is stored before refresh(), which pushes m_track back into the switch; in the other
    // order the switch would be set to its old state.
    connect(m_trackSwitch, &ToggleSwitch::flipped, this, [this](bool on) {
        m_track = on;
        refresh();
    });
    connect(m_scan, &QToolButton::clicked, this, [this] { scanCode(); });
    // One press creates one item; the form leaves only while it is still the shown page.
    saveButton()->setCheck([this] { return validate(); });
    saveButton()->setTask([this] { return save(); });
    for (TextInputField* f : {m_code, m_name, m_salePrice, m_purchasePrice, m_openingStock}) submitOnEnter(f->lineEdit());
    setFirstField(m_name);
    setGuideTour(AgentStep::addInventory, agentInventoryWalkthroughProvider, QStringLiteral("Create item"),
                 {{m_name, QStringLiteral("name_tooltip")},
                  {m_salePrice, QStringLiteral("price_tooltip")},
                  {saveButton(), QStringLiteral("save_tooltip")}});
    // The labels depend on the current language, so the same function serves the first fill below
    // and each later change of language.
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateItemScreen::retranslate);
    retranslate();
    refresh();
}

QWidget* CreateItemScreen::trackRow() {
    m_trackRow = new QWidget;
    auto* track = new QHBoxLayout(m_trackRow);
    // The caption lines up with the fields' captions: the surfaces' shadow band plus an indent.
    track->setContentsMargins(NeumorphicBox::shadowMargin + 8, 4, NeumorphicBox::shadowMargin, 4);
    m_trackLabel = new TextLabel({}, 14, QFont::Medium, TextLabel::Tone::Primary, m_trackRow);
    m_trackSwitch = new ToggleSwitch(m_trackRow);
    m_trackSwitch->setObjectName(QStringLiteral("trackSwitch"));
    m_trackSwitch->setActiveColor(itemTypeColor(productType));
    track->addWidget(m_trackLabel, 1);
    track->addWidget(m_trackSwitch);
    return m_trackRow;
}

// The flag lives in shared memory, so a scanCode() still waiting can read it after this object is
// destroyed.
CreateItemScreen::~CreateItemScreen() { *m_alive = false; }

// Used by the type list and open to other callers, so refresh() also brings the list's selection
// into line. For a service or other income the tracking flag goes off, which hides the opening
// stock and makes the item untracked.
void CreateItemScreen::setType(const QString& type) {
    m_type = type;
    // Tracking comes back on with every return to "product".
    m_track = type == productType;
    refresh();
}

void CreateItemScreen::refresh() {
    const bool product = m_type == productType;
    // Skips the call when the list already shows the type, as it does after the user picked it
    // there.
    if (m_typeField->currentData().toString() != m_type) m_typeField->setCurrentData(m_type);
    m_trackRow->setVisible(product);
    m_trackSwitch->setOn(m_track);
    m_purchasePrice->setVisible(product);
    // Follows the tracking flag alone: setType() has switched it off for types other than product,
    // so no separate type test is needed.
    m_openingStock->setVisible(m_track);
    saveButton()->setColor(itemTypeColor(m_type));
}

void CreateItemScreen::retranslate() {
    setTitle(tx("create_product"));
    m_typeField->setLabel(tx("category"));
    // Position i in the list is taken as position i in typeEntries, so an item added from anywhere
    // else would get a wrong label or read past the array.
    for (int i = 0; i < m_typeField->count(); ++i) m_typeField->comboBox()->setItemText(i, tx(typeEntries[i].first));
    m_trackLabel->setText(tx("track_inventory"));
    m_code->setLabel(tx("product_code"));
    m_name->setLabel(tx("product_name"));
    m_salePrice->setLabel(tx("selling_price"));
    m_purchasePrice->setLabel(tx("purchase_price"));
    m_openingStock->setLabel(tx("opening_stock"));
}

bool CreateItemScreen::validate() {
    // The two required texts are checked first and one at a time, so a missing name is reported
    // before a missing price, and field errors are not updated until both are present.
    if (m_name->text().trimmed().isEmpty()) {
        SnackBar::show(this, tx("please_enter_product_name"), SnackBar::Kind::Error);
        return false;
    }
    // Needs its own test, since the number reader counts an empty price as 0 and would accept it.
    if (m_salePrice->text().trimmed().isEmpty()) {
        SnackBar::show(this, tx("please_enter_sale_price"), SnackBar::Kind::Error);
        return false;
    }
    // Each number is refused on its own field, with why.
    const NewItemNumbers numbers = typedNumbers();
    // An empty key clears the field's error, so a mark left by an earlier attempt goes away once
    // the number is corrected.
    auto mark = [](TextInputField* field, const QString& key) { field->setError(key.isEmpty() ? QString() : tx(key)); };
    mark(m_salePrice, numbers.salePriceError);
    mark(m_purchasePrice, numbers.costPriceError);
    mark(m_openingStock, numbers.openingStockError);
    if (!numbers.ok()) SnackBar::show(this, tx("invoice_fix_fields"), SnackBar::Kind::Error);
    return numbers.ok();
}

// Passes the same visibility conditions that refresh() uses, so a field the user cannot see cannot
// block the save with an error.
NewItemNumbers CreateItemScreen::typedNumbers() const {
    // A price field that is hidden (a service's purchase price) counts as typed but is not judged.
    return readNewItemNumbers(m_salePrice->text(), m_purchasePrice->text(), m_openingStock->text(), m_type == productType,
                              m_track);
}

// Runs once validate() has agreed. After the first await it uses its locals and no members, which
// is why the container is held as a pointer of its own.
QCoro::Task<> CreateItemScreen::save() {
    // Everything the job needs is copied before the first await: the form may be gone after it.
    CellContainer* cells = &m_cells;
    // Texts as typed; the purchase price counts even while its field is hidden, when it reads.
    const QString code = m_code->text(), name = m_name->text(), type = m_type;
    const NewItemNumbers numbers = typedNumbers();
    const double salePrice = numbers.salePrice;
    // While the purchase price is hidden, readNewItemNumbers leaves costPrice at 0, so the text is
    // parsed here instead. A service with "12" left in that field is created with cost 12; with
    // "abc" it gets 0.
    const double costPrice = m_type == productType ? numbers.costPrice : parsedOr(m_purchasePrice->text(), 0.0);
    const double opening = numbers.openingQuantity;
    const bool track = m_track;
    const QFuture<std::optional<Company>> companyFuture = cellFuture(*cells, currentCompanyProvider);
    const std::optional<Company> company = co_await companyFuture;
    // An item row needs a company id, so without a company the task ends with this exception
    // before create() is called.
    if (!company) throw AppException(QStringLiteral("No business found. Please set up your business first."));
    const QFuture<void> created =
        cells->read(inventoryRepositoryProvider)->create(code, company->id(), name, type, salePrice, costPrice, opening, track);
    // Keeps the task running until the insert has finished, so the save does not count as done
    // while the job is still queued.
    co_await created;
}

// Opens the scanner over the form and waits for its overlay to deliver a result. Copying the
// shared pointer first keeps the flag readable however long the scan takes.
QCoro::Task<> CreateItemScreen::scanCode() {
    const auto alive = m_alive;
    BarcodeScannerScreen::Options options;
    options.title = QStringLiteral("Scan Product Barcode");
    auto* scanner = new BarcodeScannerScreen(std::move(options));
    PageOverlay* overlay = PageOverlay::push(this, scanner);
    connect(scanner, &BarcodeScannerScreen::finished, overlay, &PageOverlay::finish);
    const QFuture<QVariant> result = overlay->result();
    const QVariant scanned = co_await result;
    // Must stay ahead of every use of this or a member, because the form can be destroyed during
    // the wait.
    if (!*alive) co_return;
    const QString code = scanned.toString();
    // A result that holds no text converts to an empty string, and the code already typed is then
    // left as it was.
    if (code.isEmpty()) co_return;
    m_code->setText(code);
    SnackBar::show(this, QStringLiteral("Barcode captured: ") + code, SnackBar::Kind::Plain, 2000);
}

QComboBox* CreateItemScreen::typeBox() const { return m_typeField->comboBox(); }

}  // namespace kesto
