#include "store/tabelleprogramma.h"

#include "store/pacchettipratica.h"

namespace qv
{

FieldDefs CampiOpzioni()
{
    return CampiDaTracciato("ARROTONDA671T:B ACCORPA731T:B ESTREMIDOCCCF:B ESTREMIDOCPDS:B ESTREMIDOCCCFLOC:B"
                            " ESTREMIDOCPDSLOC:B STAMPAEUROESTESO:B INDICAEE:B SIGLACF:S14 USESKIN:B SKIN:I");
}

FieldDefs CampiIntestazione()
{
    FieldDefs defs =
        CampiDaTracciato("RAGIONESOCIALE:W100 LSEDELEG:W40 PSEDELEG:W2 CAPSEDELEG:W5 ISEDELEG:W80"
                         " NCIVICOSEDELEG:W10 CODFIS:W16 PIVA:W11 NUMTEL:W30 EMAIL:W80 FAX:W30"
                         " SITOWEB:W80 TITOLAREPRIVACY:W100");
    defs << blobField(QStringLiteral("FIGURA"));
    return defs;
}

FieldDefs CampiAutoUpdate()
{
    return CampiDaTracciato("LASTUPDATE:D FREQUENZA:I");
}

namespace
{

PacketData unRecord(const FieldDefs &defs, std::vector<Value> valori)
{
    PacketData p;
    p.fields = defs;
    valori.resize(size_t(defs.size()));
    p.rows.push_back(std::move(valori));
    return p;
}

} // namespace

PacketData OpzioniPredefinite()
{
    // The two penalty options start off, as in the table the program has always shipped.
    return unRecord(CampiOpzioni(), {false, false, true, true, true, true, false, true,
                                     QStringLiteral("codice fiscale"), true, 0});
}

PacketData IntestazionePredefinita()
{
    return unRecord(CampiIntestazione(), {});
}

PacketData AutoUpdatePredefinito()
{
    // An empty LASTUPDATE tells the first start to set the day and the monthly check.
    return unRecord(CampiAutoUpdate(), {Value(), 30});
}

} // namespace qv
