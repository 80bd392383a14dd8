// The ten colour templates of the A4 invoice: their colours, the cards the customization
// screen shows, and the cell that keeps the chosen one under "invoice_template".
#pragma once

#include "core/state/cell.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace kesto {

class PreferencesStore;

// The order is the stored index; the name is the stored form.
enum class InvoiceTemplate {
    classicBlue,
    minimalistWhite,
    modernDark,
    retailPro,
    creativeStudio,
    emeraldBusiness,
    corporateRed,
    goldenZodovaz,
    techStartup,
    elegantBlack,
};

inline constexpr int invoiceTemplateCount = 10;

QString invoiceTemplateName(InvoiceTemplate t);
// The value whose name equals the text exactly, or nothing.
std::optional<InvoiceTemplate> invoiceTemplateFromName(const QString& name);
QList<InvoiceTemplate> allInvoiceTemplates();

// The colours the PDF paints with. `dark`: the header band is the primary colour with white text.
struct TemplateStyle {
    QColor primary;
    QColor light;
    bool dark = false;
    std::optional<QColor> accent;

    // Labels, borders, the table header and the total.
    QColor emphasis() const { return accent.value_or(primary); }
    static TemplateStyle of(InvoiceTemplate t);
};

// Card data of one template.
struct InvoiceTemplateInfo {
    InvoiceTemplate templateId;
    QString name;
    QString description;
    QString category;
    QColor color;
    bool dark;

    // The ten cards in enum order.
    static const QList<InvoiceTemplateInfo>& all();
};

class InvoiceTemplateNotifier : public StateNotifier<InvoiceTemplate> {
public:
    explicit InvoiceTemplateNotifier(PreferencesStore* preferences);
    // Takes effect at once and stores the name (also when it is already the current one).
    void select(InvoiceTemplate t);

private:
    static InvoiceTemplate load(PreferencesStore* preferences);
    PreferencesStore* m_preferences;
};

namespace cellBuilds {
std::unique_ptr<InvoiceTemplateNotifier> invoiceTemplate(CellRef ref);
}

inline const NotifierCell<InvoiceTemplateNotifier> invoiceTemplateProvider{"invoiceTemplateProvider",
                                                                           &cellBuilds::invoiceTemplate};

}  // namespace kesto
