#include "core/pdf/pdf_fonts.h"

#include "core/utils/app_exception.h"

#include <QFontDatabase>
#include <QImage>

// Resources of a static library are only registered when asked for by name, from the global
// namespace.
static void initDocumentFontResources() { Q_INIT_RESOURCE(document_fonts); }

namespace kesto {

namespace {

struct FontFile {
    const char* file;
    const char* family;
};

// In fall-back order; each family has its regular and bold file.
constexpr FontFile kFontFiles[] = {
    {"NotoSans-Regular.ttf", "Noto Sans"},
    {"NotoSans-Bold.ttf", "Noto Sans"},
    {"NotoNaskhArabic-Regular.ttf", "Noto Naskh Arabic"},
    {"NotoNaskhArabic-Bold.ttf", "Noto Naskh Arabic"},
    {"DejaVuSans.ttf", "DejaVu Sans"},
    {"DejaVuSans-Bold.ttf", "DejaVu Sans"},
};

}  // namespace

void registerDocumentFonts() {
    static bool registered = false;
    if (registered) return;
    initDocumentFontResources();
    for (const FontFile& f : kFontFiles) {
        const QString path = QStringLiteral(":/kesto/fonts/") + QLatin1String(f.file);
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(f.family)))
            throw AppException(QStringLiteral("The document font could not be loaded: ") + QLatin1String(f.file));
    }
    registered = true;
}

const QStringList& documentFontFamilies() {
    static const QStringList families{QStringLiteral("Noto Sans"), QStringLiteral("Noto Naskh Arabic"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

QFont pdfFont(double pointSize, bool bold) {
    registerDocumentFonts();
    QFont font;
    font.setFamilies(documentFontFamilies());
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // Letter spacing makes Qt's shaper leave out the Latin ligatures, whose single glyphs would
    // otherwise copy and search as "ﬁ" instead of "fi". Arabic script keeps its joining forms.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

QPaintDevice* pdfMeasureDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 dots per inch, as dots per metre.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFontMetricsF pdfMetrics(const QFont& font) { return QFontMetricsF(font, pdfMeasureDevice()); }

}  // namespace kesto
