import { useCallback } from "react";
import { useNavigate } from "react-router";
import { useSession } from "../app-context";

/** Signs the user out, then opens the sign-in page with no path to return to. */
export function useSignOut(): () => void {
  const { logout } = useSession();
  const navigate = useNavigate();
  return useCallback(() => void logout().then(() => navigate("/dang-nhap")), [logout, navigate]);
}
