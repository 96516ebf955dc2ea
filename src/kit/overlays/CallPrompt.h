#pragma once

namespace kit {

// The phone's question before a "telprompt://" address dials: an alert with "拨打 <number>" and
// "取消". Installs itself as Application's call-confirm hook; until then such addresses never
// dial. Main thread only.
class CallPrompt {
public:
    static void install();
};

} // namespace kit
