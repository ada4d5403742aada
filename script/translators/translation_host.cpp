/*
 * Keeps the process's one table of translation hooks, built on first use.
 */
#include "script/translators/translation_host.h"

TranslationHostServices& GetTranslationHostServices() {
  static auto* services = new TranslationHostServices;
  return *services;
}
