/*
 * Maps each request path to its session check and handler. Entries without a fourth value get
 * readMostly false and run as writes from the start. Of the entries marked true, handleRank may
 * still throw NeedsWrite when last week's result is pending, and then runs again as a write.
 */
#include "server/Requests.h"

namespace brimzo_server {

// The size must match Requests.h. With fewer entries the array would end in null paths and
// handlers.
const RequestKind kRequestKinds[17] = {
    {"/fbDataInfo", SessionCheck::kNone, handleFbDataInfo},
    {"/dataInfo", SessionCheck::kMatchesUsr, handleDataInfo},
    {"/setGame", SessionCheck::kMatchesUsr, handleSetGame},
    {"/score", SessionCheck::kMatchesUsr, handleScore},
    {"/rank", SessionCheck::kMatchesUsr, handleRank, true},
    {"/sendLife", SessionCheck::kMatchesUsr, handleSendLife},
    {"/getMessageList", SessionCheck::kMatchesUsr, handleGetMessageList, true},
    {"/getMessage", SessionCheck::kMatchesUsr, handleGetMessage},
    {"/receipt", SessionCheck::kMatchesUsr, handleReceipt},
    {"/buyLifeShop", SessionCheck::kMatchesUsr, handleBuyLifeShop},
    {"/record", SessionCheck::kMatchesUsr, handleRecord, true},
    {"/notice", SessionCheck::kNone, handleNotice, true},
    {"/fbSocial", SessionCheck::kMatchesUsr, handleFbSocial},
    {"/guestLoginById", SessionCheck::kNone, handleGuestLogin},
    {"/guestCheck", SessionCheck::kNone, handleGuestCheck},
    {"/fbCheck", SessionCheck::kSessionOnly, handleFbCheck},
    {"/appoday", SessionCheck::kMatchesUsr, handleAppoday},
};

}  // namespace brimzo_server
