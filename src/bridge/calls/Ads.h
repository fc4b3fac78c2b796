// Advertisements shown by the activity.
#pragma once

// The banner: shown when `show`, hidden otherwise.
void showAdMob(bool show);

// The full-screen advertisement, only for a player known not to have bought coins.
void showChartboost();
