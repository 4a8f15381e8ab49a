/* The size of each packed struct: CSSF_SIZE(struct, bytes). */
CSSF_SIZE(CssfFilterInfo, CSSF_INFO_SIZE)
CSSF_SIZE(CssfStyleRecord, CSSF_REC_FIXED_SIZE)
CSSF_SIZE(CssfExtensionBlock, CSSF_EXT_HEADER_SIZE)
CSSF_SIZE(CssfBoxPayload, CSSF_BOX_PAYLOAD_SIZE)
CSSF_SIZE(CssfStyleBlockHeader, CSSF_SB_RECORDS)
CSSF_SIZE(CssfDocumentHeader, CSSF_DOC_HEADER_SIZE)
