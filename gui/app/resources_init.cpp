/*
 * Registers the compiled-in icon resource on the first call and does nothing on later ones.
 */
#include "gui/app/resources_init.h"

#include <QtGlobal>

// Stays outside the namespace because Q_INIT_RESOURCE declares a global function and fails to link
// from inside one.
static void InitLarkspurResources() {
    Q_INIT_RESOURCE(larkspur);
}

namespace larkspur::gui {

void InitResources() {
    static const bool done = (InitLarkspurResources(), true);
    (void)done;
}

}  // namespace larkspur::gui
