#pragma once

// Registers the headline screens' tour steps (orders 300-399): both feeds with headlines, the
// subscribed feed empty and with nothing subscribed, the footer while loading, the header while
// pulling, the reader, its share sheet and composers, and the failure notice. The app calls it
// once at start; calling it again registers nothing new.
void registerHeadlinesTourSteps();
