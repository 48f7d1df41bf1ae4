import type { AdminGateway } from "@quilmora/application";
import type { AdminMe, AdminPerm, AdminResult, Confirm } from "@quilmora/domain";
import { createContext, useContext } from "react";
import { useServices } from "../app-context";

export interface AskOptions {
  readonly title: string;
  readonly body?: string;
  /** The confirm button's text. */
  readonly confirm: string;
  readonly danger?: boolean;
  /** Needs a fresh one-time code from the authenticator. */
  readonly sensitive?: boolean;
  readonly extra?: { readonly label: string; readonly placeholder?: string };
  readonly run: (confirm: Confirm, extra: string) => Promise<AdminResult>;
  readonly onDone?: () => void;
}

export interface AdminContext {
  readonly me: AdminMe;
  readonly can: (perm: AdminPerm) => boolean;
  readonly ask: (options: AskOptions) => void;
  readonly refreshMe: () => Promise<void>;
  readonly refreshBugCount: () => void;
}

export const AdminCtx = createContext<AdminContext | null>(null);

export function useAdmin(): AdminContext {
  const admin = useContext(AdminCtx);
  if (!admin) throw new Error("Thiếu khung quản trị");
  return admin;
}

export function useAdminGateway(): AdminGateway {
  return useServices().admin;
}
