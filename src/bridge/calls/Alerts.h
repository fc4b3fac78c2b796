// The activity's own dialogs: the free-coins notice, the review request and the update demand.
#pragma once

// 0: the free-coins dialog (appInfo.free_coin_reward coins); 2: the review request; any other kind
// shows nothing.
void callAlert(int kind);

// Opens the store page for an update.
void callUpdate();
