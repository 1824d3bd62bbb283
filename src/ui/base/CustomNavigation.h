#pragma once

class NavigationController;

// The plain bar of a navigation stack: the app image "index_bg_top_ios_7"
// over the bar and the status bar behind it, and a dark grey 18-point title.
void customNavigation(NavigationController *navigationController);
