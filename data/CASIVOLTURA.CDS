<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="COMUNE" fieldtype="string.uni" WIDTH="60"/><FIELD attrname="SEZIONE" fieldtype="string.uni" WIDTH="3"/><FIELD attrname="NUOVOCODICE" fieldtype="string.uni" WIDTH="5"/><FIELD attrname="NUOVASEZIONE" fieldtype="string.uni" WIDTH="3"/></FIELDS><PARAMS/></METADATA><ROWDATA>
</ROWDATA></DATAPACKET>
