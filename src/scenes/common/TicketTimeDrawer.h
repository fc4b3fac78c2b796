// The drawing half of the wobblet ticket's remaining time: the catalogue works out what to show
// (number, unit, caption and where), and this draws it with a counting number and two labels.
// Start-up installs it; without it the ticket box on the hub and in the shop stays empty.
#pragma once

namespace bz {
class Node;
}  // namespace bz
struct TicketTimeText;

// Adds the number, the unit label and "LEFT" of `text` as children of `sprite`.
void ticketTimeDraw(bz::Node* sprite, const TicketTimeText& text);

// Makes ticketTimeDraw the drawer heartTicketRemainTimeMake draws through.
void ticketTimeDrawerInstall();
