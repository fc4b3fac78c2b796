// Pieces shared by the protocol's own files; not for the rest of the game.
#pragma once

#include <string>

#include "src/net/NetHooks.h"

namespace bz {
class HttpClient;
}

namespace net_internal {

// The running scene's child by tag, as the Director holds it (none without a running scene).
SceneLayer directorSceneLayer(int tag);

// Text `textId` with its first "%d" replaced by `value` ("%%" stays "%"); any other "%" is copied
// as it stands, so a text can never act as a format string.
std::string textWithNumber(int textId, int value);

// Hands the request to the game server's HTTP client with our time-outs and CA file.
void defaultSend(bz::HttpRequest* request);

}  // namespace net_internal
