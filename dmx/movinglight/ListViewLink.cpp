/*
 * Binds the list's callbacks to the light window. Every lambda holds it by reference, so the
 * window must outlive any call the list makes through them.
 */
#include "dmx/movinglight/ListViewLink.h"

#include "dmx/fixtures/ListView.h"
#include "dmx/movinglight/Vozad.h"

namespace stagora {

void ConnectListView(listv& list, Vozad& lightWindow)
{
    // Null for a row that is not built, so the caller has to test it.
    list.ParameterSlider = [&lightWindow](int j) -> SliderControl* {
        ParameterRow* r = lightWindow.row(j);
        return r ? &r->HScroll1 : nullptr;
    };
    list.ParameterSliderChanged = [&lightWindow](int j) { lightWindow.ParameterSliderChanged(j); };
    list.LightWindowVisible = [&lightWindow] { return lightWindow.Visible(); };
    list.LightWindowLeft = [&lightWindow] { return lightWindow.Left(); };
    list.LightWindowAttivazione = [&lightWindow] { lightWindow.Attivazione(); };
    list.color2 = [&lightWindow](int red, int green, int blue) { lightWindow.color2(red, green, blue); };
}

} // namespace stagora
