/*
 * Turns catalogue strings into Qt text without carriage returns; MessageText does the same through
 * the global engine's current language.
 */
#include "app/common/CatalogueText.h"

#include "engine/MireloZUV.h"
#include "services/Language.h"

QString CatalogueText(const CLanguage& language, int id) {
    QString text = QString::fromUtf8(language.GetString(id));
    text.remove(QLatin1Char('\r'));
    return text;
}

std::string MessageText(int id) {
    if (!g_Engine) return CLanguage::kStringNotFound;
    return CatalogueText(*g_Engine->GetLanguage(), id).toStdString();
}
