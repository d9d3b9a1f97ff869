#pragma once
// The parties copy buffer shared by every editor window of the program: parties copied in one
// pratica can be pasted into another. The main window owns the one instance for the program's
// lifetime (AppuntiSoggetti::condivisi()); tests and tools may make their own and pass it to
// ComandiLista.
#include "platform/clientdataset.h"

namespace qv
{

class AppuntiSoggetti
{
public:
    AppuntiSoggetti() = default;
    AppuntiSoggetti(const AppuntiSoggetti &) = delete;
    AppuntiSoggetti &operator=(const AppuntiSoggetti &) = delete;

    // The program's buffer.
    static AppuntiSoggetti &condivisi();

    // The buffer with the parties packet's layout; closed until the first copy.
    ClientDataSet &ClientDataSetSOGGETTICOPIA() { return ds_; }
    bool aperto() const { return ds_.active(); }
    // Opens the buffer empty with the parties layout, or empties it.
    void svuota();

private:
    ClientDataSet ds_;
};

} // namespace qv
