import { NoticeCenter, type MetricsTracker, type NoticeGateway } from "@quilmora/application";

/** For tests of screens that carry the bell: a notice center whose service has nothing to say. */
export function quietNotices(gateway: Partial<NoticeGateway> = {}): NoticeCenter {
  return new NoticeCenter(
    {
      list: async () => ({ items: [], unread: 0 }),
      pulse: async () => ({ unread: 0, latestId: 0 }),
      markRead: async () => undefined,
      publicList: async () => [],
      ...gateway,
    },
    { load: () => [], save: () => undefined },
  );
}

/** For tests of screens that count events: the events counted, in order, with their properties. */
export function recordingMetrics(): MetricsTracker & { readonly hits: [string, Record<string, string>?][] } {
  const hits: [string, Record<string, string>?][] = [];
  return {
    hits,
    enabled: () => true,
    setEnabled: () => undefined,
    track: (event, props) => void hits.push(props ? [event, { ...props }] : [event]),
  };
}
