// The fixed texts of the privacy policy and the terms of service. They are the same in every
// interface language, and they describe what this program really does: the books stay on this
// computer unless the user turns on cloud sync, which then sends them to the configured server.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace kesto {

struct PolicySection {
    QString number;
    QString title;
    QString body;  // paragraphs separated by blank lines
    QStringList bullets;
    std::optional<QString> note;
    bool highlighted = false;
    std::optional<QString> highlightText;  // shown only when highlighted
};

struct TermsSection {
    QString title;  // shown after its number
    QString body;   // bullet lines begin with "• "
};

// The support website: its host (a setting of the deployment) and its pages; an empty path
// gives the root page.
QString supportWebsiteHost();
QUrl supportPage(const QString& path = {});

const QList<PolicySection>& privacyPolicySections();
const QList<TermsSection>& termsSections();

}  // namespace kesto
