#pragma once
// What the List View window asks of the Moving Light Window: the sliders a
// parameter click sets as a user would, whether it is shown and where, and
// the colour a filter gives the fixture, and its reload after it.

namespace stagora {

class listv;
class Vozad;

void ConnectListView(listv& list, Vozad& lightWindow);

} // namespace stagora
