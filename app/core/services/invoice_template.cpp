/*
 * Defines the colours, stored names and picker cards of the invoice templates and remembers the
 * chosen one. The enumerator's integer value ties the tables together: it indexes the names and
 * the card texts, while TemplateStyle::of() picks the colours by enumerator.
 * InvoiceTemplateNotifier reads the saved name when it is built and writes it back in select(), so
 * the choice travels through preferences as a name and not as a number.
 */
#include "core/services/invoice_template.h"

#include "core/platform/preferences_store.h"
#include "core/state/app_providers.h"

namespace kesto {

namespace {

const QString kTemplateKey = QStringLiteral("invoice_template");

// The order has to follow the enumerators, because invoiceTemplateName() uses the enumerator's
// value as index. These names are also what preferences hold: after renaming one, a choice saved
// under the old name is no longer found and falls back to classicBlue.
const char* const kNames[invoiceTemplateCount] = {
    "classicBlue",     "minimalistWhite", "modernDark",    "retailPro",   "creativeStudio",
    "emeraldBusiness", "corporateRed",    "goldenZodovaz", "techStartup", "elegantBlack",
};

// The top byte is the alpha, FF for opaque. fromRgba() reads it, whereas fromRgb() would ignore
// it.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

}  // namespace

QString invoiceTemplateName(InvoiceTemplate t) { return QString::fromLatin1(kNames[int(t)]); }

// The match is exact and case-sensitive; an unknown name gives nothing, and the caller picks the
// fallback.
std::optional<InvoiceTemplate> invoiceTemplateFromName(const QString& name) {
    for (int i = 0; i < invoiceTemplateCount; ++i)
        if (name == QLatin1String(kNames[i])) return InvoiceTemplate(i);
    return std::nullopt;
}

QList<InvoiceTemplate> allInvoiceTemplates() {
    QList<InvoiceTemplate> out;
    for (int i = 0; i < invoiceTemplateCount; ++i) out.append(InvoiceTemplate(i));
    return out;
}

TemplateStyle TemplateStyle::of(InvoiceTemplate t) {
    const QColor gold = argb(0xFFC9A84C);
    switch (t) {
    case InvoiceTemplate::classicBlue: return {argb(0xFF0047AB), argb(0xFFF5F7FA), false, std::nullopt};
    case InvoiceTemplate::minimalistWhite: return {argb(0xFF424242), argb(0xFFFAFAFA), false, std::nullopt};
    case InvoiceTemplate::modernDark: return {argb(0xFF1A1A2E), argb(0xFFF0F0F8), true, argb(0xFFE94560)};
    case InvoiceTemplate::retailPro: return {argb(0xFFE65100), argb(0xFFFFF3E0), false, std::nullopt};
    case InvoiceTemplate::creativeStudio: return {argb(0xFF6A1B9A), argb(0xFFF3E5F5), true, std::nullopt};
    case InvoiceTemplate::emeraldBusiness: return {argb(0xFF1B5E20), argb(0xFFE8F5E9), false, std::nullopt};
    case InvoiceTemplate::corporateRed: return {argb(0xFFB71C1C), argb(0xFFFFEBEE), false, std::nullopt};
    case InvoiceTemplate::goldenZodovaz: return {argb(0xFF4E342E), argb(0xFFFFF8E1), true, gold};
    case InvoiceTemplate::techStartup: return {argb(0xFF00695C), argb(0xFFE0F2F1), false, std::nullopt};
    case InvoiceTemplate::elegantBlack: return {argb(0xFF1A1A1A), argb(0xFFF5F5F5), true, gold};
    }
    // Reached only by a value that matches no enumerator, for example one cast from an integer out
    // of range; it gets the colours of classicBlue.
    return {argb(0xFF0047AB), argb(0xFFF5F7FA), false, std::nullopt};
}

// The list is built on the first call and kept, so the returned reference stays valid for later
// calls.
const QList<InvoiceTemplateInfo>& InvoiceTemplateInfo::all() {
    // The card colour and dark flag are the style's own, so thumbnails look like the PDFs.
    static const QList<InvoiceTemplateInfo> cards = [] {
        struct Text {
            const char* name;
            const char* description;
            const char* category;
        };
        // In enumerator order like kNames, since the loop below pairs texts[i] with
        // InvoiceTemplate(i); a swapped row would show its text beside another template's colour.
        const Text texts[invoiceTemplateCount] = {
            {"Classic Blue", "Professional navy blue, trusted worldwide", "General Business"},
            {"Minimalist", "Clean white layout with no distractions", "Freelancers \u00B7 Design"},
            {"Modern Dark", "Dark header with vivid red accent", "Tech \u00B7 Agencies"},
            {"Retail Pro", "Bold orange for product-heavy invoices", "Retail \u00B7 E-commerce"},
            {"Creative Studio", "Rich purple for creative professionals", "Creative \u00B7 Artists"},
            {"Emerald", "Fresh green for health & eco businesses", "Healthcare \u00B7 Eco"},
            {"Corporate Red", "Bold deep red for authority & formality", "Legal \u00B7 Vudevov"},
            {"Golden Vudevov", "Warm gold tones for premium services", "Banking \u00B7 Wealth"},
            {"Tech Startup", "Teal & modern for SaaS and IT companies", "Tech \u00B7 SaaS \u00B7 IT"},
            {"Elegant Black", "Premium black & gold for luxury brands", "Luxury \u00B7 Premium"},
        };
        QList<InvoiceTemplateInfo> out;
        for (int i = 0; i < invoiceTemplateCount; ++i) {
            const auto style = TemplateStyle::of(InvoiceTemplate(i));
            // The texts need fromUtf8() because the middle dot takes two bytes in UTF-8 and would
            // turn into two characters as Latin-1.
            out.append({InvoiceTemplate(i), QString::fromUtf8(texts[i].name), QString::fromUtf8(texts[i].description),
                        QString::fromUtf8(texts[i].category), style.primary, style.dark});
        }
        return out;
    }();
    return cards;
}

// load() runs while the base class is being initialised, before m_preferences is set, so it gets
// the store as an argument. The store is held as a plain pointer and has to outlive the notifier.
InvoiceTemplateNotifier::InvoiceTemplateNotifier(PreferencesStore* preferences)
    : StateNotifier(load(preferences)), m_preferences(preferences) {}

// A missing key and a name that matches no template both end at classicBlue, so an outdated
// setting does not stop the start.
InvoiceTemplate InvoiceTemplateNotifier::load(PreferencesStore* preferences) {
    if (!preferences->contains(kTemplateKey)) return InvoiceTemplate::classicBlue;
    return invoiceTemplateFromName(preferences->string(kTemplateKey)).value_or(InvoiceTemplate::classicBlue);
}

// Updates the state first and then saves the name that load() looks up the next time.
void InvoiceTemplateNotifier::select(InvoiceTemplate t) {
    setState(t);
    m_preferences->setValue(kTemplateKey, invoiceTemplateName(t));
}

std::unique_ptr<InvoiceTemplateNotifier> cellBuilds::invoiceTemplate(CellRef ref) {
    return std::make_unique<InvoiceTemplateNotifier>(ref.watch(sharedPreferencesProvider));
}

}  // namespace kesto
