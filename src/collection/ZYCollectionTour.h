#pragma once

// My collection in the screen tour (orders 600-649).
void registerCollectionScreenTourSteps();
