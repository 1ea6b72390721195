#pragma once
// Catalogue texts as the windows show them.
#include <string>

#include <QString>

class CLanguage;

// A catalogue text as Qt shows it: UTF-8, the CR of each backslash break dropped.
QString CatalogueText(const CLanguage& language, int id);

// A message's catalogue text in the language in force, as CatalogueText gives
// it (the not-found text before the engine exists).
std::string MessageText(int id);
