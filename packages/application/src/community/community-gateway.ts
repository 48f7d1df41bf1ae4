import type {
  AuthorProfileInput,
  AuthorProfileReply,
  CommunityQuery,
  LayoutTemplate,
  ReportInput,
  ReportResult,
  SaveProfileResult,
  ShareMeta,
  ShareResult,
} from "@quilmora/domain";

/** What goes to the web service with one shared layout. */
export interface ShareRequest {
  /** Cleaned for sharing. */
  readonly layout: LayoutTemplate;
  readonly meta: ShareMeta;
  /** The id of the local layout it was shared from. */
  readonly clientRef: string;
  /** The preview image as base64. */
  readonly preview: string;
  readonly ownWork: true;
}

/** Renders a layout's preview for a page aspect, as base64 ("" when no image could be made). */
export type PreviewRenderer = (layout: LayoutTemplate, pageAspect: number) => Promise<string>;

/** The font names a layout uses that are not in the program's font library; empty when it may be shared. */
export type FontCheck = (layout: LayoutTemplate) => readonly string[];

/**
 * The community library on the maker's web service. `list`, `get` and `mine` give the bodies unread (the readers
 * check them); `list` and `get` fail on any other status. Sharing, reporting and counting never fail: their
 * failures are values.
 */
export interface CommunityGateway {
  list(query: CommunityQuery): Promise<unknown>;
  get(id: string): Promise<unknown>;
  share(request: ShareRequest): Promise<ShareResult>;
  mine(): Promise<unknown>;
  /** Counts one use of the layout for the signed-in account. */
  use(id: string): Promise<void>;
  /** A plain string is sent as a note of the category "other". */
  report(id: string, input: ReportInput | string): Promise<ReportResult>;
  authorProfile(): Promise<AuthorProfileReply>;
  saveAuthorProfile(input: AuthorProfileInput): Promise<SaveProfileResult>;
}
