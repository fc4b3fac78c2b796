/*
 * Gathers the picture file names of the hub: a fixed list kept by hand, then the sheet behind each
 * UI id that the list does not already name. The list comes first in the result, and the UI sheets
 * follow in id order.
 */
#include "src/scenes/hub/HubPictures.h"

#include <algorithm>

#include "src/ui/base/Text.h"
#include "src/ui/sprites/UiTables.h"

std::vector<std::string> hubScenePictureFiles() {
  // Found by listing what a hub built after a game had loaded.
  return {
      "ranking.png",
      "ranking_box.png",
      "ranking_box_2.png",
      "ranking_box_addfriends.png",
      "ranking_box_heart.png",
      "ranking_box_yourscore.png",
      "ranking_level.png",
      "ranking_level_box.png",
      "ranking_line.png",
      "ranking_result_2.png",
      "rankingobj_02.png",
      "rankingobj_03.png",
      "rankingobj_04.png",
      "record.png",
      "singlecha_01.png",
      "singlecha_02.png",
      "singlecha_03.png",
      "singlecha_04.png",
      "singlecha_05.png",
      "singlecha_06.png",
      "singlecha_07.png",
      "scroll_vertical_move.png",
      "addfriends_button.png",
      "andtitle_01.png",
      "bestnum_01.png",
      "bestnum_02.png",
      "bestnum_03.png",
      "btn_achive.png",
      "coin_icon.png",
      "coin_plus_.png",
      "coinget_01.png",
      "dotline.png",
      "heart_timer_plus_.png",
      "itemopen_02.png",
      "num.png",
      "offline_02.png",
      "popup_01.png",
      "popup_02.png",
      "popup_03.png",
      "ui_btn_close.png",
      "ui_new_mail_cnt01.png",
      "ui_rankings_tap.png",
      "newweek.png",
      "yourranking.png",
  };
}

std::vector<std::string> hubPictureFiles() {
  std::vector<std::string> files = hubScenePictureFiles();
  for (int id = 0; id < UI_ID_COUNT; ++id) {
    // Only ids in the language range depend on the current language; the others ask with 0. The
    // result therefore holds for the language set at the time of the call.
    const bool languageSheet = id >= UI_FIRST_LANGUAGE_ID && id <= UI_LAST_LANGUAGE_ID;
    const char* file = uiFileNameGet(id, languageSheet ? getLanguage() : 0);
    // Ids without a file name are skipped, and ids that share a sheet add it once, since the
    // search compares the text of the names.
    if (file && *file && std::find(files.begin(), files.end(), file) == files.end()) files.emplace_back(file);
  }
  return files;
}
