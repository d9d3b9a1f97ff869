<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="CODICE" fieldtype="string.uni" WIDTH="5"/><FIELD attrname="CITTA" fieldtype="string.uni" WIDTH="150"/><FIELD attrname="PROVINCIA" fieldtype="string.uni" WIDTH="2"/></FIELDS><PARAMS/></METADATA><ROWDATA>
</ROWDATA></DATAPACKET>
