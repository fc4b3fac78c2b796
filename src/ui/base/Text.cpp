/*
 * Looks up texts in one flat table and keeps the chosen language in the settings, which are read
 * again for each lookup in the current language. A change is stored first, then announced to the
 * Java side, then passed to the hook that rebuilds the screens.
 */
#include "src/ui/base/Text.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/services/Settings.h"
#include "src/bridge/wrappers/AndroidCall.h"

namespace {

constexpr const char* kLanguageKey = "language";

std::function<void()>& languageChangeHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

int getLanguage() {
  bz::Settings& settings = bz::Settings::shared();
  int stored = settings.getIntegerForKey(kLanguageKey);
  // An unset language, 0, is repaired here too, so languageFirstStartChoose has to run before the
  // first getLanguage; afterwards it finds 2 stored and leaves the phone's language unasked.
  if (stored < 1 || stored > LANGUAGE_CNT) {
    stored = LANGUAGE_ENGLISH + 1;
    settings.setIntegerForKey(kLanguageKey, stored);
    settings.flush();
  }
  return stored - 1;
}

const char* getText(int id, int language) {
  if (id < 0 || id >= TEXT_ROW_CNT || language < 0 || language >= LANGUAGE_CNT) {
    bz::log("getText: no text %d in language %d", id, language);
    return "";
  }
  // Text 3 in language 2 is entry 3 * 8 + 2 = 26.
  return stringTotal[id * LANGUAGE_CNT + language];
}

const char* getText(int id) { return getText(id, getLanguage()); }

void languageFirstStartChoose() {
  bz::Settings& settings = bz::Settings::shared();
  if (settings.getIntegerForKey(kLanguageKey) != 0) return;
  int phoneLanguage = ANDROID_GetIntFlag("getCurrentLanguage");
  if (phoneLanguage < 0 || phoneLanguage >= LANGUAGE_CNT) {
    // What getLanguage would make of it anyway; storing index + 1 could overflow.
    bz::log("languageFirstStartChoose: phone language %d unknown, using English", phoneLanguage);
    phoneLanguage = LANGUAGE_ENGLISH;
  }
  // The + 1 keeps index 0 apart from "never chosen".
  settings.setIntegerForKey(kLanguageKey, phoneLanguage + 1);
  settings.flush();
}

void languageAnnounce() {
  ANDROID_CallFuncWithParamString("setCurrentLanguage", getText(TEXT_LANGUAGE_CODE));
  ANDROID_CallFuncWithParamInt("setCurrentLanguageInt", getLanguage());
  ANDROID_CallFuncWithParamString("setQuitString", getText(TEXT_QUIT_QUESTION));
}

void languageChange(int language) {
  if (language < 0 || language >= LANGUAGE_CNT) {
    bz::log("languageChange: no language %d, keeping the current one", language);
    return;
  }
  bz::Settings& settings = bz::Settings::shared();
  settings.setIntegerForKey(kLanguageKey, language + 1);
  settings.flush();
  // Must follow the store, because the announcement reads the language back from the settings.
  languageAnnounce();
  // Copy first: the hook replaces the scene, and whatever it does must not pull the function
  // out from under its own call.
  std::function<void()> hook = languageChangeHook();
  if (hook) hook();
}

// Replaces the earlier hook; an empty function turns the rebuild off.
void setLanguageChangeHook(std::function<void()> hook) { languageChangeHook() = std::move(hook); }
